// The Blank workbook image as our package writer builds it: fixed parts with fixed entry
// timestamps, so the bytes are the same on every run. The program carries the result as a
// constant (resources/blank_workbook.xlsx, embedded in blank_workbook_bytes.cpp).

#include "formats/xlsx/blank_workbook_writer.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

#include "formats/xlsx/package_editor.h"
#include "formats/xlsx/package_templates.h"

namespace tabulon::xlsx {

using namespace writer;

namespace {

// 2010-01-01 00:00:00 as an MS-DOS date (high half) and time (low half).
constexpr uint32_t kEntryTime = static_cast<uint32_t>(((2010 - 1980) << 9) | (1 << 5) | 1) << 16;

std::string read_all(zip_source_t* source) {
    std::string out;
    zip_stat_t st;
    if (zip_source_open(source) != 0) return out;
    if (zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        out.resize(st.size);
        if (zip_source_read(source, out.data(), st.size) != static_cast<zip_int64_t>(st.size))
            out.clear();
    }
    zip_source_close(source);
    return out;
}

}  // namespace

std::string build_blank_workbook_image() {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (buffer) zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer);
    bool ok = false;
    {
        PackageEditor editor(zip, blank_package_parts(), "the blank workbook");
        std::string sheet = blank_sheet_xml();
        void* copy = std::malloc(sheet.size());
        zip_source_t* body = copy ? zip_source_buffer(zip, copy, sheet.size(), 1) : nullptr;
        if (copy && !body) std::free(copy);
        if (body) {
            std::memcpy(copy, sheet.data(), sheet.size());
            if (!editor.load()) {
                zip_source_free(body);
            } else {  // the editor owns the body from here
                ok = editor.add_sheet("结果见表二", body) && editor.commit(kEntryTime);
            }
        }
    }
    std::string image;
    if (ok && zip_close(zip) == 0) {
        image = read_all(buffer);
    } else {
        zip_discard(zip);
    }
    zip_source_free(buffer);
    return image;
}

}  // namespace tabulon::xlsx
