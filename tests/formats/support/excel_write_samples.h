#pragma once
// Tables the Excel writer tests export, and what the real readers should see in the files:
// the values as JSON (checked by openpyxl and xlrd scripts) and as LibreOffice's CSV text.

#include <string>
#include <vector>

#include "formats/table.h"

namespace tabulon::excel_write_test {

struct SampleTable {
    std::vector<Field> fields;
    std::vector<Row> rows;
    MemoryTable reader() const { return MemoryTable(fields, rows); }
};

// Chinese and ASCII text (with quotes, commas, ampersands, a line break, leading blanks), whole
// numbers and fractions, dates with and without a time, Yes/No, Nulls in every column.
SampleTable mixed_sample();
// `count` distinct texts long enough to make the shared string table run over several records.
SampleTable many_strings_sample(int count);

// Random rows (seeded): Chinese, ASCII and XML-special text with characters outside the BMP,
// doubles across the exponent range and at its edges, Long edges, dates from 1900-03-01 to 2100
// with times in whole seconds, Yes/No, Currency; about one value in ten Null.
SampleTable random_sample(unsigned seed, int rows);

// "2023-03-15" or "2023-03-15 18:00:00" for an OLE day number.
std::string ole_date_text(double day);
// [[header...], [row...], ...] with null, numbers, true/false, strings and {"date": text}.
std::string expected_json(const SampleTable& t);
// LibreOffice's CSV of the sheet: header row, then rows; Yes/No as the given words.
std::string expected_csv(const SampleTable& t, const std::string& yes, const std::string& no);

// Python (for /usr/bin/python3) that compares sheet argv[2] of workbook argv[1] with the JSON in
// file argv[3]; prints "OK" or the first difference.
extern const char* const kOpenpyxlCheck;
extern const char* const kXlrdCheck;

}  // namespace tabulon::excel_write_test
