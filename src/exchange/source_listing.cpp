#include "exchange/source_listing.h"

#include "engine/driver.h"

namespace tabulon::exchange {
namespace {

// The names a file's driver reports; no driver for the file's kind is a reason of its own.
Status driver_names(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    Driver* driver = find_driver_for_file(path);
    if (!driver) return Status::unsupported("no driver for " + path);
    Status st = driver->list_tables(path, names);
    if (!st.is_ok()) names.clear();
    return st;
}

// Drops the last character, a whole UTF-8 character (the '$' the driver appends as a rule).
void drop_last_character(std::string& name) {
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty()) name.pop_back();
}

}  // namespace

Status list_excel_sheets(const std::string& path, std::vector<std::string>& names) {
    std::vector<std::string> rows;
    Status st = driver_names(path, rows);
    names.clear();
    for (std::string& name : rows) {
        if (name == "sheet1$_" || name == "sheet1$Print_Titles") continue;
        drop_last_character(name);
        names.push_back(std::move(name));
    }
    return st;
}

Status list_access_tables(const std::string& path, std::vector<std::string>& names) {
    return driver_names(path, names);
}

}  // namespace tabulon::exchange
