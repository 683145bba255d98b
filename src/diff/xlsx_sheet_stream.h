#pragma once
// One worksheet part of the change report (ECMA-376 Part 1, 18.3.1.73 sheetData), written row by
// row into an unnamed temporary file so that a sheet of a million rows needs no memory for its
// rows. Texts are inline strings (keys keep their leading zeros), numbers numbers, dates numbers
// in a date style; each cell may carry a style of the report's styles part (xlsx_report_package).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::diff {

// The report's cell formats (cellXfs indices of its styles part).
enum class CellLook { plain, changed, heading };

class SheetStream {
public:
    // what names the report in messages.
    Status open(const std::string& name, const std::string& what);
    const std::string& name() const { return name_; }

    Status begin_row();
    void text(std::string_view text, CellLook look = CellLook::plain);
    void number(double value);
    void value(const Value& value, const Field& field, CellLook look = CellLook::plain);
    void skip() { ++column_; }
    Status end_row();

    // Completes the part and hands its file over (rewound), for the package to store.
    Status close(UniqueFile& out);

private:
    void cell_start(CellLook look, int date_kind);
    Status flush();

    std::string name_, what_;
    UniqueFile file_;
    std::string buffer_;
    int64_t rows_ = 0;
    int column_ = 0;
    std::string row_number_;
    std::vector<std::string> letters_;
};

}  // namespace tabulon::diff
