#include "exchange/export_result.h"

#include <filesystem>

#include "exchange/path_parts.h"
#include "exchange/staged_file.h"
#include "exchange/work_session.h"
#include "formats/byte_source.h"
#include "formats/file_extension.h"
#include "workdb/blank_images.h"

namespace tabulon::exchange {
namespace {

// The kinds whose driver adds to an existing file: an Excel 2007 workbook (ACE mode) and an
// Access database start from their blank image.
Status write_blank_first(workdb::EngineKind mode, const std::filesystem::path& path) {
    const bool workbook = mode == workdb::EngineKind::ace;
    if (!workbook && file_kind(path.string()) != FileKind::mdb) return Status::ok();
    const std::string& image =
        workdb::blank_image(workbook ? workdb::BlankImage::workbook : workdb::BlankImage::jet_database);
    if (image.empty()) return Status::unsupported("no blank file is available for " + path.filename().string());
    return write_whole_file(path.string(), image);
}

// Runs the statement into the stage; true when the staged file is ready to be put in place.
Status export_staged(engine::Connection& connection, workdb::EngineKind mode, StagedFile& staged,
                     const std::function<std::string(const std::string& path)>& statement_for) {
    TABULON_RETURN_IF_ERROR(staged.prepare());
    TABULON_RETURN_IF_ERROR(staged.in_target_terms(write_blank_first(mode, staged.staged_path())));
    TABULON_RETURN_IF_ERROR(
        staged.in_target_terms(connection.execute(statement_for(staged.staged_path().string()))));
    return staged.commit();
}

}  // namespace

ExportResult export_with_statement(engine::Connection& connection, workdb::EngineKind mode,
                                   const std::string& target,
                                   const std::function<std::string(const std::string& path)>& statement_for,
                                   const Progress& progress) {
    ExportResult result;
    if (statement_for(target).empty()) return result;
    result.handled = true;
    // The rows the statement hands to the driver, counted as they go (the caller's progress
    // hears them too): the last count is what the file holds.
    const Progress counting = [&progress, &result](std::string_view step, int64_t rows) {
        if (rows >= 0) result.rows = rows;
        if (progress) progress(step, rows);
    };
    report_progress(connection, "保存", counting);
    StagedFile staged{std::filesystem::path(target)};
    result.status = export_staged(connection, mode, staged, statement_for);
    report_progress(connection, "保存", nullptr);
    return result;
}

ExportResult export_result(engine::Connection& connection, workdb::EngineKind mode,
                           const std::string& result_table, const std::string& target,
                           StatementSet set, const Progress& progress) {
    if (!export_handles(mode, target)) return ExportResult{};
    return export_with_statement(
        connection, mode, target,
        [&](const std::string& path) { return export_statement(mode, result_table, path, set); },
        progress);
}

}  // namespace tabulon::exchange
