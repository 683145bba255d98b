#pragma once
// The four path pieces every file-handling routine builds its statements from. A path is an
// absolute path; '/' separates folders ('\' is accepted too, as the Windows-born statements use).
//
//   path /data/数据/客户.xls:  file_extension "xls", file_directory "/data/数据/",
//                              file_folder "/data/数据", file_name "客户.xls"

#include <string>
#include <string_view>

namespace tabulon::exchange {

// The text after the last '.' of the file name, lower-cased (ASCII); empty when the name has none
// (a '.' in a folder's name is not the file's).
std::string file_extension(std::string_view path);
// Up to and including the last separator.
std::string file_directory(std::string_view path);
// Up to but not including the last separator.
std::string file_folder(std::string_view path);
// After the last separator, extension included.
std::string file_name(std::string_view path);

}  // namespace tabulon::exchange
