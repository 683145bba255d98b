#pragma once
// BIFF8 records as the xls writer emits them ([MS-XLS] 2.4): each routine returns one whole record,
// its 4-byte header (type, payload size) included. Record payloads never exceed 8,224 bytes; longer
// data (the shared string table) continues in CONTINUE records (biff8_sst). Read by FreeXL in
// xls_reader.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon::xls::biff8 {

constexpr size_t kMaxRecordPayload = 8224;

enum class SubstreamType : uint16_t { globals = 0x0005, worksheet = 0x0010 };

std::string record(uint16_t type, std::string_view payload);

// Strings ([MS-XLS] 2.5.293 XLUnicodeString, 2.5.240 ShortXLUnicodeString): a character count,
// a flags byte (0: one byte per character, 1: UTF-16LE), the characters.
std::string xl_unicode_string(std::u16string_view s);
std::string short_xl_unicode_string(std::u16string_view s);
bool fits_one_byte(std::u16string_view s);

// A record whose payload is one 16-bit value (the many flags and counts of 2.4).
std::string value_record(uint16_t type, uint16_t value);

// The workbook settings Excel writes after BOF (2.1.7.20.1): interface, WriteAccess, CodePage
// 1200, DSF, RRTabId for one sheet, the five protection records (all off).
std::string globals_head();
// Backup, HideObj, Date1904 (1900 system), CalcPrecision, RefreshAll, BookBool, after WINDOW1.
std::string globals_options();
// The calculation, printing and row settings that open a worksheet substream (2.1.7.20.5),
// ending with DefColWidth.
std::string sheet_settings();

std::string bof(SubstreamType type);                      // 2.4.21
std::string eof();                                        // 2.4.103
std::string codepage_utf16();                             // 2.4.52, 1200
std::string window1();                                    // 2.4.345
std::string font(std::u16string_view name, uint16_t twips, uint8_t charset);  // 2.4.122
std::string format(uint16_t id, std::u16string_view code);  // 2.4.126
std::string style_xf();                                   // 2.4.353 XF, a style XF
std::string cell_xf(uint16_t format_id);                  // 2.4.353 XF, a cell XF on style 0
std::string style_normal();                               // 2.4.269 the built-in Normal style
std::string country_china();                              // 2.4.63 Country: 1 / 86
// 2.4.28 BoundSheet8; the first four payload bytes (the substream offset) are patched later.
std::string bound_sheet(uint32_t offset, std::u16string_view name);
std::string dimensions(uint32_t rows, uint16_t columns);  // 2.4.90, rows/columns used
// 2.4.53 ColInfo: width of one column in 1/256 of a character, cells on XF 15.
std::string column_info(uint16_t column, uint16_t width);
std::string label_sst(uint16_t row, uint16_t column, uint16_t xf, uint32_t string);  // 2.4.149
std::string number(uint16_t row, uint16_t column, uint16_t xf, double value);       // 2.4.180
std::string bool_err(uint16_t row, uint16_t column, uint16_t xf, bool value);       // 2.4.24
std::string window2();                                    // 2.4.346

}  // namespace tabulon::xls::biff8
