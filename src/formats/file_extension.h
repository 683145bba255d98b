#pragma once
// A file's extension as the program compares it: lower-cased, without the dot. The engine
// choice, the driver lookup, the lock-file names and the kind of a source or target all go by it.

#include <string>
#include <string_view>

namespace tabulon {

// The text after the last '.' of the file name (not of a folder), lower-cased in ASCII; empty when
// the name has no '.'. Either '/' or '\' separates folders: "dir.x/file" has none.
std::string lower_file_extension(std::string_view path);

// The kinds of table file the program reads or writes, told apart by the extension alone.
enum class FileKind { xls, xlsx, mdb, dbf, csv, txt, other };

FileKind file_kind(std::string_view path);
// The kind an extension (without the dot, any letter case) names: "XLS" -> xls, "doc" -> other.
FileKind kind_of_extension(std::string_view extension);
// The lower-case extension of a kind; empty for other.
const char* extension_of(FileKind kind);

bool is_workbook(FileKind kind);  // xls or xlsx
bool is_text(FileKind kind);      // csv or txt

}  // namespace tabulon
