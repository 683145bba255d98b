#include "exchange/export_result.h"

#include <algorithm>
#include <filesystem>

#include "exchange/path_parts.h"
#include "exchange/staged_file.h"
#include "exchange/work_session.h"
#include "formats/byte_source.h"
#include "formats/ascii_text.h"
#include "formats/file_extension.h"
#include "formats/text/ini_file.h"
#include "formats/text/run_sections.h"
#include "workdb/blank_images.h"

namespace tabulon::exchange {
namespace {

// The kinds whose driver adds to an existing file: an Excel 2007 workbook and an Access
// database start from their blank image.
Status write_blank_first(workdb::EngineKind mode, const std::filesystem::path& path) {
    const FileKind kind = export_kind(mode, file_kind(path.string()));
    const bool workbook = kind == FileKind::xlsx;
    if (!workbook && kind != FileKind::mdb) return Status::ok();
    const std::string& image =
        workdb::blank_image(workbook ? workdb::BlankImage::workbook : workdb::BlankImage::jet_database);
    if (image.empty()) return Status::unsupported("no blank file is available for " + path.filename().string());
    return write_whole_file(path.string(), image);
}

// The character set chosen for a text target, stated for the staged file alone while the export
// runs: the Text driver takes a section kept for the run before the folder's schema.ini. The
// rest of the folder's section for that name (delimiter, header line) still applies.
class StagedCharacterSet {
public:
    StagedCharacterSet(workdb::EngineKind mode, const std::filesystem::path& staged,
                       TextEncoding encoding)
        : folder_(staged.parent_path().string()), name_(staged.filename().string()) {
        if (!is_text(export_kind(mode, file_kind(name_)))) {
            name_.clear();
            return;
        }
        IniSection section{name_, {}};
        IniFile ini;
        if (load_schema_ini(folder_, ini) && ini.find(name_)) section = *ini.find(name_);
        std::vector<std::string>& lines = section.lines;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) {
                                       const std::string_view key = trim_blanks(
                                           std::string_view(line).substr(0, line.find('=')));
                                       return iequals(key, "CharacterSet");
                                   }),
                    lines.end());
        lines.push_back("CharacterSet=" + std::to_string(code_page_of(encoding)));
        keep_section_for_run(folder_, section);
    }
    ~StagedCharacterSet() {
        if (!name_.empty()) forget_section_for_run(folder_, name_);
    }
    StagedCharacterSet(const StagedCharacterSet&) = delete;
    StagedCharacterSet& operator=(const StagedCharacterSet&) = delete;

private:
    std::string folder_;
    std::string name_;  // empty: not a text target, nothing kept
};

// Runs the statement into the stage; true when the staged file is ready to be put in place.
Status export_staged(engine::Connection& connection, workdb::EngineKind mode, StagedFile& staged,
                     const std::function<std::string(const std::string& path)>& statement_for,
                     const ExportOptions& options) {
    TABULON_RETURN_IF_ERROR(staged.prepare());
    TABULON_RETURN_IF_ERROR(staged.in_target_terms(write_blank_first(mode, staged.staged_path())));
    const StagedCharacterSet character_set(mode, staged.staged_path(), options.text_encoding);
    TABULON_RETURN_IF_ERROR(
        staged.in_target_terms(connection.execute(statement_for(staged.staged_path().string()))));
    return staged.commit();
}

}  // namespace

ExportResult export_with_statement(engine::Connection& connection, workdb::EngineKind mode,
                                   const std::string& target,
                                   const std::function<std::string(const std::string& path)>& statement_for,
                                   const Progress& progress, const ExportOptions& options) {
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
    result.status = export_staged(connection, mode, staged, statement_for, options);
    report_progress(connection, "保存", nullptr);
    return result;
}

ExportResult export_result(engine::Connection& connection, workdb::EngineKind mode,
                           const std::string& result_table, const std::string& target,
                           StatementSet set, const Progress& progress,
                           const ExportOptions& options) {
    if (!export_handles(mode, target)) return ExportResult{};
    return export_with_statement(
        connection, mode, target,
        [&](const std::string& path) { return export_statement(mode, result_table, path, set); },
        progress, options);
}

}  // namespace tabulon::exchange
