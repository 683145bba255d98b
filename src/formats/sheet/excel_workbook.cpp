/*
 * Decides a workbook's format from its first 512 bytes and hands the path to the xls or xlsx
 * reader. list_workbook_sheets and open_workbook_sheet both run detect_workbook_format first, so
 * each call checks the file itself. Refusals name what was found: an encrypted package, an old
 * worksheet format, or a guess from looks_like.
 */
#include "formats/sheet/excel_workbook.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/byte_source.h"
#include "formats/xls/compound_file.h"
#include "formats/xls/xls_reader.h"
#include "formats/xlsx/xlsx_reader.h"

namespace tabulon::sheet {
namespace {

bool starts_with(const std::string& bytes, const char* magic, size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

// A guess at what a file that is no workbook holds, for the message.
std::string looks_like(const std::string& head) {
    // A UTF-8 byte order mark and leading white space are skipped before looking for a markup '<'.
    size_t start = starts_with(head, "\xEF\xBB\xBF", 3) ? 3 : 0;
    while (start < head.size() && std::strchr(" \t\r\n", head[start])) ++start;
    if (start < head.size() && head[start] == '<') return "a web page or XML document";
    size_t printable = 0;
    // Bytes from 0x80 up count as printable, so UTF-8 text also reads as a text file; a single
    // control byte makes the content unknown.
    for (unsigned char c : head)
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\n') ++printable;
    if (printable == head.size()) return "a text file (csv or similar)";
    return "a file of unknown content";
}

// A password-protected Excel 2007 workbook is a compound file whose EncryptedPackage stream
// holds the encrypted zip package: say so rather than "not an Excel 97-2003 workbook".
Status refuse_encrypted_package(const std::string& path) {
    // The whole file is read into memory to look for the stream. When the stream is not found, ok
    // is returned and any error is left to the xls reader.
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string stream;
    if (xls::read_compound_stream(bytes, "EncryptedPackage", stream).is_ok()) {
        return Status::unsupported("workbook " + path +
                                   " is protected by a password (encrypted), which is not read");
    }
    return Status::ok();
}

}  // namespace

Status detect_workbook_format(const std::string& path, WorkbookFormat& out) {
    const Status regular = check_regular_file(path);
    // An invalid argument from check_regular_file keeps its kind and message; every other failure
    // is reported as not found.
    if (regular.code() == Status::Code::invalid_argument)
        return Status::invalid_argument("workbook " + regular.message());
    if (!regular) return Status::not_found("workbook " + path + " does not exist or cannot be read");
    std::ifstream file(path, std::ios::binary);
    if (!file) return Status::not_found("workbook " + path + " does not exist or cannot be read");
    std::string head(512, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    // head holds only the bytes actually read, so a file shorter than 512 bytes is judged on those
    // bytes alone.
    head.resize(size_t(file.gcount()));
    if (head.empty()) return Status::corrupt("workbook " + path + " is an empty file");
    // Either package signature means an Excel 2007 package, whatever the extension says.
    if (starts_with(head, "PK\x03\x04", 4) || starts_with(head, "PK\x05\x06", 4)) {
        out = WorkbookFormat::xlsx;
        return Status::ok();
    }
    if (starts_with(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        // The compound file is taken as xls only after an encrypted package has been ruled out.
        TABULON_RETURN_IF_ERROR(refuse_encrypted_package(path));
        out = WorkbookFormat::xls;
        return Status::ok();
    }
    if (head.size() >= 2 && head[0] == '\x09' &&
        (head[1] == '\x00' || head[1] == '\x02' || head[1] == '\x04')) {
        return Status::unsupported("workbook " + path +
                                   " is an Excel 2.x-4.x worksheet, which is not read");
    }
    return Status::corrupt("workbook " + path + " is not an Excel workbook: it looks like " +
                           looks_like(head));
}

Status list_workbook_sheets(const std::string& path, std::vector<std::string>& out) {
    WorkbookFormat format;
    TABULON_RETURN_IF_ERROR(detect_workbook_format(path, format));
    if (format == WorkbookFormat::xls) return xls::list_sheets(path, out);
    std::unique_ptr<xlsx::XlsxWorkbook> workbook;
    TABULON_RETURN_IF_ERROR(xlsx::XlsxWorkbook::open_file(path, workbook));
    out = workbook->sheet_names();
    return Status::ok();
}

Status open_workbook_sheet(const std::string& path, const std::string& sheet,
                           std::unique_ptr<CellSource>& out) {
    WorkbookFormat format;
    TABULON_RETURN_IF_ERROR(detect_workbook_format(path, format));
    // An xls file is opened by path in its own reader; a package is opened as an XlsxWorkbook for
    // the one sheet.
    if (format == WorkbookFormat::xls) return xls::open_sheet(path, sheet, out);
    std::unique_ptr<xlsx::XlsxWorkbook> workbook;
    TABULON_RETURN_IF_ERROR(xlsx::XlsxWorkbook::open_file(path, workbook));
    return workbook->open_sheet(sheet, out);
}

}  // namespace tabulon::sheet
