// Adding a worksheet to an Excel 2007 package, or creating the package (docs/formats/xlsx.md
// §1–3). The sheet part is written streaming to a temporary file,
// deflated on every core into another and stored in the archive as it stands; libzip writes the
// new archive beside the old one and renames it into place, so a failure leaves the file as it
// was. Read back by xlsx_reader.

#include "formats/xlsx/xlsx_writer.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "formats/byte_source.h"
#include "formats/file_system.h"
#include "formats/xlsx/export_sheet_name.h"
#include "formats/xlsx/package_editor.h"
#include "formats/xlsx/parallel_deflate.h"
#include "formats/xlsx/sheet_xml_writer.h"

namespace tabulon::xlsx {

using namespace writer;

namespace {

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;


Status open_package(const std::string& path, bool exists, ZipHandle& out) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), exists ? 0 : (ZIP_CREATE | ZIP_EXCL), &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        if (exists && (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS))
            return Status::corrupt("not an Excel 2007 workbook (" + why + "): " + path);
        return Status::io_error("cannot open " + path + ": " + why);
    }
    out.reset(z);
    return Status::ok();
}

}  // namespace

Status add_sheet(const std::string& path, const std::string& sheet, TableReader& rows) {
    std::string name = export_sheet_name(sheet);
    if (name.empty())
        return Status::invalid_argument("\"" + sheet + "\" cannot name an Excel worksheet");
    if (rows.fields().size() > static_cast<size_t>(kMaxSheetColumns))
        return Status::limit_exceeded("the table has " + std::to_string(rows.fields().size()) +
                                      " columns; an Excel 2007 worksheet holds at most 16,384: " +
                                      path);
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    ZipHandle zip;
    TABULON_RETURN_IF_ERROR(open_package(path, exists, zip));
    PackageEditor editor(zip.get(), exists ? PackageParts() : new_package_parts(), path);
    TABULON_RETURN_IF_ERROR(editor.load());
    if (editor.has_sheet(name))
        return Status::already_exists("the workbook already has a sheet named \"" + name +
                                      "\": " + path);
    SheetStyles styles;
    TABULON_RETURN_IF_ERROR(editor.date_styles(styles));
    // The workbook opens on the sheet just added: an export's result, not the blank workbook's
    // note that points at it.
    styles.selected = editor.activate_next_sheet();

    UniqueFile body(file_system().temporary_file());
    if (!body) return Status::io_error("cannot create a temporary file for " + path);
    TABULON_RETURN_IF_ERROR(write_sheet_xml(rows, styles, body.get(), path));
    const long length = std::ftell(body.get());
    if (length <= 0) return Status::io_error("cannot store the worksheet in " + path);
    std::rewind(body.get());
    UniqueFile deflated(file_system().temporary_file());
    if (!deflated) return Status::io_error("cannot create a temporary file for " + path);
    DeflatedPart part;
    TABULON_RETURN_IF_ERROR(deflate_in_parallel(body.get(), uint64_t(length), deflated.get(),
                                                kSheetDeflateLevel, path, part));
    body.reset();
    zip_source_t* source = deflated_part_source(zip.get(), std::move(deflated), part);
    if (!source) return Status::io_error("cannot store the worksheet in " + path);
    TABULON_RETURN_IF_ERROR(editor.add_sheet(name, source));
    TABULON_RETURN_IF_ERROR(editor.commit());
    if (zip_close(zip.get()) != 0)
        return Status::io_error("cannot write " + path + ": " + zip_strerror(zip.get()));
    zip.release();
    return Status::ok();
}

}  // namespace tabulon::xlsx
