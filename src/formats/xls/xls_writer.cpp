#include "formats/xls/xls_writer.h"

namespace tabulon::xls {

// Placeholder until the BIFF8 writer lands.
Status write_workbook(const std::string& path, const std::string&, TableReader&) {
    return Status::unsupported("writing Excel 97-2003 workbooks is not available yet: " + path);
}

}  // namespace tabulon::xls
