/*
 * Derives work-file locations from two pieces of process-wide state: the run directory and the
 * current page folder name. work_directory picks between the run directory and its pages subfolder
 * for that page, and the file names, paths and connection strings all build on it. Calling
 * set_page_folder therefore redirects every later call, so it must come before the work files of a
 * page are touched. The deletion functions remove a fixed set of names per folder.
 */
#include "workdb/work_database.h"

#include <system_error>
#include <vector>

#include "workdb/page_folders.h"

#include "formats/file_extension.h"
#include "formats/file_system.h"
#include "formats/leftovers.h"

namespace tabulon::workdb {
namespace {

std::filesystem::path& run_directory_storage() {
    // Taken on the first call only, so later changes of the process's current directory do not
    // move it; only set_run_directory does.
    static std::filesystem::path dir = std::filesystem::current_path();
    return dir;
}

std::string& page_folder_storage() {
    static std::string page;
    return page;
}

// Every page folder lies in this one folder, so the whole-run cleanup finds them without a list
// of pages and never walks the user's own folders beside the program.
constexpr std::string_view kPagesFolder = "pages";

std::filesystem::path pages_directory() { return run_directory() / std::string(kPagesFolder); }

int delete_work_files_in(const std::filesystem::path& dir) {
    // Both engines and both bases are listed, so the cleanup removes whatever database and lock
    // files any earlier operation left.
    const std::string names[] = {
        database_file_name(EngineKind::jet, kWorkBase),   lock_file_name(EngineKind::jet, kWorkBase),
        database_file_name(EngineKind::jet, kDedupeBase), lock_file_name(EngineKind::jet, kDedupeBase),
        database_file_name(EngineKind::ace, kWorkBase),   lock_file_name(EngineKind::ace, kWorkBase),
        database_file_name(EngineKind::ace, kDedupeBase), lock_file_name(EngineKind::ace, kDedupeBase),
    };
    int deleted = 0;
    for (const std::string& name : names)
        if (file_system().remove((dir / name).string()) == 0) ++deleted;
    // A compaction or export killed earlier left its temporary files here too.
    clean_leftovers(dir.string());
    return deleted;
}

}  // namespace

EngineKind engine_for_file(std::string_view deciding_path) {
    // Only .xlsx selects ACE; every other kind, unknown ones included, selects Jet.
    return file_kind(deciding_path) == FileKind::xlsx ? EngineKind::ace : EngineKind::jet;
}

void set_run_directory(const std::filesystem::path& dir) { run_directory_storage() = dir; }

const std::filesystem::path& run_directory() { return run_directory_storage(); }

void set_page_folder(std::string_view page) { page_folder_storage() = std::string(page); }

std::filesystem::path work_directory() {
    const std::string& page = page_folder_storage();
    // With page "p", the folder is run_directory()/pages/p; with an empty page, it is the run
    // directory itself.
    return page.empty() ? run_directory() : pages_directory() / page;
}

std::string database_file_name(EngineKind engine, std::string_view base) {
    // For example, base "w" gives "w.accdb" for ACE and "w.mdb" for Jet.
    return std::string(base) + (engine == EngineKind::ace ? ".accdb" : ".mdb");
}

std::string lock_file_name(EngineKind engine, std::string_view base) {
    return std::string(base) + (engine == EngineKind::ace ? ".laccdb" : ".ldb");
}

std::filesystem::path database_path(EngineKind engine, std::string_view base) {
    return work_directory() / database_file_name(engine, base);
}

std::string work_connection_string(EngineKind engine, std::string_view base) {
    const char* provider =
        engine == EngineKind::ace ? "Microsoft.ACE.OLEDB.12.0" : "Microsoft.Jet.OLEDB.4.0";
    // A folder holding ';' or '"' is quoted, as OLE DB connection strings quote values.
    std::string source = database_path(engine, base).string();
    // For example, C:\a;b\w.mdb becomes "C:\a;b\w.mdb" with surrounding quotes, and any quote
    // inside the path is doubled.
    if (source.find_first_of(";\"") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : source) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        source = quoted + "\"";
    }
    return std::string("Provider=") + provider + ";Data Source=" + source + ";Persist Security Info=False";
}

int delete_work_files() { return delete_work_files_in(work_directory()); }

int delete_all_work_files() {
    int deleted = delete_work_files_in(run_directory());
    std::error_code ec;
    std::vector<std::filesystem::path> pages;
    // Errors end the scan without throwing, so a missing pages folder just yields no pages. The
    // folders are collected first so that removing them does not disturb the iteration.
    for (std::filesystem::directory_iterator it(pages_directory(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) pages.push_back(it->path());
    for (const std::filesystem::path& page : pages) {
        deleted += delete_work_files_in(page);
        std::filesystem::remove(page, ec);  // only when empty: nothing of the user's is lost
    }
    // std::filesystem::remove deletes a directory only when empty, and the error code is ignored,
    // so a pages folder still holding entries stays.
    std::filesystem::remove(pages_directory(), ec);
    return deleted;
}

}  // namespace tabulon::workdb
