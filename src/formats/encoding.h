#pragma once
// The encoding policy of csv, txt, schema.ini and dbf files. On reading, UTF-8 (with or without
// a byte-order mark) is recognised and read as UTF-8; anything else is read as GB18030, the
// superset of code page 936 that Chinese office programs write. On writing, text is GB18030.
// dBASE files name their code page by a language-driver byte; the code page maps to an iconv
// encoding name. All conversions go through glibc's iconv.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/status.h"

namespace tabulon {

inline constexpr const char* kUtf8 = "UTF-8";
inline constexpr const char* kWriteEncoding = "GB18030";   // code page 936 and its superset
inline constexpr uint8_t kLanguageDriver936 = 0x7A;

// How the program writes a csv or txt file: GB18030 unless the user asks for UTF-8, which is
// then written after a byte-order mark (so office programs that would otherwise take the file
// for the system code page read it as UTF-8).
enum class TextEncoding { gb18030, utf8_with_bom };
// The schema.ini CharacterSet code page of each: 936, 65001.
int code_page_of(TextEncoding encoding);

// Length of a UTF-8 byte-order mark at the start of bytes (3), or 0.
size_t utf8_bom_length(std::string_view bytes);

// Checks UTF-8 across chunks fed in order; a sequence may be split between chunks.
class Utf8Checker {
public:
    // False once a byte breaks UTF-8 (then stays false).
    bool feed(std::string_view chunk);
    // True when everything fed is UTF-8 and no sequence is left unfinished.
    bool finish() const { return valid_ && remaining_ == 0; }
    bool valid() const { return valid_; }

private:
    bool valid_ = true;
    int remaining_ = 0;                    // continuation bytes still expected
    uint8_t low_ = 0x80, high_ = 0xBF;     // allowed range of the next continuation byte
};

bool is_utf8(std::string_view bytes);
// The encoding policy for a whole text: "UTF-8" when it has a BOM or is valid UTF-8,
// otherwise "GB18030".
std::string policy_encoding(std::string_view bytes);

// Converts between two encodings, in chunks; an iconv descriptor owned by the object.
class Transcoder {
public:
    Transcoder();
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // invalid_argument when iconv does not know one of the names.
    Status open(const std::string& from, const std::string& to);
    // Converts in, appending to out. When in ends inside a multi-byte sequence and !final,
    // consumed tells how much was used (the rest must be fed again with more bytes).
    // A byte sequence that is not valid in the source encoding gives corrupt with its offset
    // within in (unless replace_invalid, which writes '?' for each such byte).
    Status convert(std::string_view in, std::string& out, bool final, size_t& consumed,
                   bool replace_invalid = false);
    // Whole string, nothing left over.
    Status convert_all(std::string_view in, std::string& out, bool replace_invalid = false);
    bool is_open() const { return handle_ != nullptr; }
    // True when the two names are the same encoding, so convert copies bytes.
    bool identity() const { return identity_; }

private:
    void* handle_ = nullptr;
    bool identity_ = false;
    bool ascii_compatible_ = false;
};

// Decodes bytes of the named encoding into UTF-8 (one-shot).
Status decode_to_utf8(std::string_view bytes, const std::string& encoding, std::string& out);
// Encodes UTF-8 as GB18030 (one-shot); bytes that are not UTF-8 become '?'.
std::string encode_for_writing(std::string_view utf8);

// The Windows code page a dBASE language-driver byte names, or 0 when the byte names none
// (0x00) or is unknown.
int code_page_of_language_driver(uint8_t id);
// The iconv name for a Windows code page ("GB18030" for 936, "CP1252", ...), or "" when
// iconv on this system does not know it.
std::string iconv_name_of_code_page(int code_page);

}  // namespace tabulon
