// Table files: an Access database (every table), a dBASE table with its memo file, a text file
// with its schema.ini.
#include <memory>
#include <string>
#include <vector>

#include "feed/drain.h"
#include "feed/feed.h"
#include "feed/scratch_folder.h"
#include "formats/byte_source.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/text/text_layout.h"
#include "formats/text/text_reader.h"

namespace tabulon::fuzz {

// The input goes to a scratch file because the reader takes a path; a table that fails to open is
// skipped and the remaining listed tables are still drained.
void feed_mdb(std::string_view input) {
    const std::string path = write_scratch_file("fuzz.mdb", input);
    std::vector<std::string> tables;
    if (!mdb::list_tables(path, tables).is_ok()) return;
    for (const std::string& table : tables) {
        std::unique_ptr<TableReader> reader;
        if (mdb::open_table(path, table, reader).is_ok()) drain(*reader);
    }
}

void feed_dbf(std::string_view input) {
    const auto parts = split_input(input);
    const std::string_view memo = parts.second;
    // Taken from the marker itself rather than from the second part, so an input that ends with
    // the marker still offers an empty memo file.
    const bool has_memo = input.find(kSplitMarker) != std::string_view::npos;
    const MemoOpener open_memo = [&](const std::string& extension,
                                     std::unique_ptr<ByteSource>& out) {
        // Without a marker every memo request is refused as not found, whatever extension the
        // table asks for.
        if (!has_memo) return Status::not_found("no memo file ." + extension);
        out = memory_source(std::string(memo), "fuzz." + extension);
        return Status::ok();
    };
    std::unique_ptr<TableReader> reader;
    if (!open_dbf(memory_source(std::string(parts.first), "fuzz.dbf"), open_memo, reader).is_ok()) return;
    drain(*reader);
}

void feed_text(std::string_view input) {
    const auto [ini, data] = split_input(input);
    // With no marker, a schema.ini left by an earlier input is removed so it cannot shape this
    // input's layout.
    if (input.find(kSplitMarker) == std::string_view::npos) {
        remove_scratch_file("schema.ini");
        write_scratch_file("data.csv", input);
    } else {
        write_scratch_file("schema.ini", ini);
        write_scratch_file("data.csv", data);
    }
    // The layout is worked out from the scratch folder, where schema.ini sits when written, and
    // the file is then opened with that layout.
    TextLayout layout;
    if (!layout_for_file(scratch_folder(), "data.csv", layout).is_ok()) return;
    std::unique_ptr<TableReader> reader;
    if (!open_delimited_text_file(scratch_folder() + "/data.csv", layout, reader).is_ok()) return;
    drain(*reader);
}

}  // namespace tabulon::fuzz
