/*
 * Test helpers for the Excel readers: they locate fixtures, assemble xlsx packages in memory with
 * libzip, drain a TableReader into a TableDump and render fields and rows as "|"-joined text so
 * tests compare plain strings. package_parts produces the part list that make_zip turns into
 * archive bytes. read_workbook_sheet opens a sheet and hands its table to read_all, and the
 * resulting dump feeds names_of, types_of and rows_text. A LeakSanitizer suppression at the end
 * covers leaks inside libfreexl.
 */
#include "formats/support/excel_read_support.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/sheet/cell_values.h"
#include "formats/sheet/excel_workbook.h"
#include "formats/sheet/sheet_table.h"

namespace tabulon::testing {

std::string excel_fixture(const std::string& name) {
    const char* source = std::getenv("TABULON_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/excel/" + name;
}

std::filesystem::path work_directory() {
    const char* build = std::getenv("TABULON_BUILD_DIR");
    // The directory is returned as is; it is not created here.
    if (build) return build;
    return std::filesystem::temp_directory_path() / "tabulon-excel-tests";
}

void write_file(const std::string& path, const std::string& bytes) {
    // trunc drops earlier content, so a shorter rewrite leaves no old tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string make_zip(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // zip_close frees the archive's source; this extra reference keeps buffer alive so the
    // finished bytes can be read back afterwards.
    zip_source_keep(buffer);
    for (const auto& [name, content] : parts) {
        // Content is referenced, not copied, and is read only when zip_close writes the archive,
        // so every string in parts must outlive that call.
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    std::string bytes;
    zip_source_open(buffer);
    // Seeking to the end and telling gives the archive size, so the bytes can be read in one call.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    bytes.resize(size_t(size));
    zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

std::vector<std::pair<std::string, std::string>> package_parts(
    const std::vector<std::pair<std::string, std::string>>& sheets,
    const std::vector<std::pair<std::string, std::string>>& extra) {
    const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel_ns =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Sheet names go into the XML attribute unescaped, so the caller must pass text that is
    // already valid there.
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" +
                           main_ns + "\" xmlns:r=\"" + rel_ns + "\"><sheets>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<std::string, std::string>> parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // Sheet i gets sheetId i+1 and r:id rId<i+1>, matching the relationship and part written
        // just below: the second sheet is rId2, targeting worksheets/sheet2.xml.
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" +
                    n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel_ns +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<worksheet xmlns=\"" + main_ns + "\"><sheetData>" + sheets[i].second +
                               "</sheetData></worksheet>");
    }
    workbook += "</sheets></workbook>";
    // Relationships to sharedStrings.xml and styles.xml are always listed, but those parts exist
    // only if extra supplies them.
    rels += "<Relationship Id=\"rIdS\" Type=\"" + rel_ns +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rIdT\" Type=\"" +
            rel_ns + "/styles\" Target=\"styles.xml\"/></Relationships>";
    // Each insertion goes to the front, in reverse order, so the package starts _rels/.rels,
    // xl/workbook.xml, xl/_rels/workbook.xml.rels, then the sheets.
    parts.insert(parts.begin(), {"xl/_rels/workbook.xml.rels", rels});
    parts.insert(parts.begin(), {"xl/workbook.xml", workbook});
    parts.insert(parts.begin(),
                 {"_rels/.rels",
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" +
                      rel_ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    for (const auto& part : extra) {
        bool replaced = false;
        for (auto& existing : parts)
            if (existing.first == part.first) existing.second = part.second, replaced = true;
        if (!replaced) parts.push_back(part);
    }
    return parts;
}

Status read_all(TableReader& table, TableDump& out) {
    // Fields are taken before any row is read; on a read error the rows read so far stay in out.
    out.fields = table.fields();
    out.rows.clear();
    Row row;
    bool has_row = false;
    while (true) {
        TABULON_RETURN_IF_ERROR(table.next(row, has_row));
        if (!has_row) return Status::ok();
        out.rows.push_back(row);
    }
}

std::string names_of(const TableDump& dump) {
    std::string text;
    // The separator is added only once text is non-empty, so fields a and b give "a|b".
    for (const Field& field : dump.fields) text += (text.empty() ? "" : "|") + field.name;
    return text;
}

std::string types_of(const TableDump& dump) {
    std::string text;
    for (const Field& field : dump.fields)
        text += (text.empty() ? "" : "|") + std::string(type_name(field.type));
    return text;
}

std::string row_text(const Row& row) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) text += "|";
        const Value& v = row[i];
        switch (v.kind()) {
            case Value::Kind::null: text += "-"; break;
            case Value::Kind::integer: text += std::to_string(v.as_integer()); break;
            // Reals use sheet::format_number, so expected strings must follow its form.
            case Value::Kind::real: text += sheet::format_number(v.as_real()); break;
            case Value::Kind::text: text += v.as_text(); break;
            case Value::Kind::blob: text += "<blob>"; break;
        }
    }
    return text;
}

std::string row_text(const Row& row, const std::vector<Field>& fields) {
    Row shown = row;
    for (size_t i = 0; i < shown.size() && i < fields.size(); ++i) {
        // Only non-null Date/Time values are replaced, by format_ole_date of their real value;
        // every other cell keeps the plain rendering.
        if (fields[i].type == FieldType::DateTime && !shown[i].is_null())
            shown[i] = Value::text(sheet::format_ole_date(shown[i].as_real()));
    }
    return row_text(shown);
}

std::vector<std::string> rows_text(const TableDump& dump) {
    std::vector<std::string> out;
    for (const Row& row : dump.rows) out.push_back(row_text(row, dump.fields));
    return out;
}

Status read_workbook_sheet(const std::string& path, const std::string& sheet, bool header,
                           TableDump& out) {
    std::unique_ptr<sheet::CellSource> cells;
    TABULON_RETURN_IF_ERROR(sheet::open_workbook_sheet(path, sheet, cells));
    std::unique_ptr<TableReader> table;
    TABULON_RETURN_IF_ERROR(
        sheet::open_sheet_table(std::move(cells), sheet::SheetOptions{header, false}, table));
    return read_all(*table, out);
}

}  // namespace tabulon::testing

// FreeXL 1.0.6 does not free everything when freexl_open refuses a damaged file; the damaged-file
// tests would otherwise fail under LeakSanitizer for a leak that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }
