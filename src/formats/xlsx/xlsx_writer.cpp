#include "formats/xlsx/xlsx_writer.h"

namespace tabulon::xlsx {

// Placeholder until the package writer lands.
Status add_sheet(const std::string& path, const std::string&, TableReader&) {
    return Status::unsupported("writing Excel 2007 workbooks is not available yet: " + path);
}

}  // namespace tabulon::xlsx
