#pragma once
// Streaming (SAX) reading of a package part with expat. Element and attribute names reach the
// handler as local names, prefixes cut off: prefixes vary between writers ("x:row" and "row" are
// the same element), and package parts do not mix vocabularies that share local names, so the
// reader does not resolve namespaces (which would cost a namespace lookup per element). Documents with a DOCTYPE are refused: no part
// of a package has one, and entity tricks start there.

#include <memory>
#include <string>
#include <string_view>

#include "formats/status.h"
#include "formats/xlsx/zip_package.h"

struct XML_ParserStruct;

namespace tabulon::xlsx {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: expat's null-terminated list of name, value pairs.
    virtual void start(std::string_view name, const char** attributes) {}
    virtual void end(std::string_view name) {}
    virtual void text(std::string_view chars) {}

    // Stops the parse; the parse then returns this status.
    void fail(Status status);
    const Status& failure() const { return failure_; }

private:
    friend class XmlStream;
    XML_ParserStruct* parser_ = nullptr;
    Status failure_;
};

// The value of the attribute with this local name, or null.
const char* attribute(const char** attributes, std::string_view local_name);

// The local part of a name "prefix:local".
std::string_view local_name(const char* name);

class XmlStream {
public:
    // `what` names the part and workbook in messages.
    XmlStream(XmlHandler& handler, std::string what);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;
    // Refuses a part whose unfinished token (a tag with its attributes, a comment, a name)
    // grows beyond kMaxToken bytes.
    Status feed(const char* data, size_t size, bool final);

    // How many bytes the next feed should bring. expat parses a token only once it holds all
    // of it, reading it again from its start at every feed; pieces as large as the unfinished
    // token keep that work linear in the token's length.
    size_t next_piece_size() const;

    static constexpr size_t kPiece = size_t(1) << 16;
    static constexpr uint64_t kMaxToken = uint64_t(4) << 20;

private:
    uint64_t unparsed() const;

    XmlHandler& handler_;
    std::string what_;
    XML_ParserStruct* parser_;
    uint64_t fed_ = 0;
};

// Parses a whole part through the handler, chunk by chunk.
Status parse_part(const ZipPackage& package, const std::string& part, XmlHandler& handler);

}  // namespace tabulon::xlsx
