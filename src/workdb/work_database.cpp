#include "workdb/work_database.h"

#include <system_error>

#include "formats/file_extension.h"
#include "formats/file_system.h"
#include "formats/leftovers.h"

namespace tabulon::workdb {
namespace {

std::filesystem::path& run_directory_storage() {
    static std::filesystem::path dir = std::filesystem::current_path();
    return dir;
}

}  // namespace

EngineKind engine_for_file(std::string_view deciding_path) {
    return file_kind(deciding_path) == FileKind::xlsx ? EngineKind::ace : EngineKind::jet;
}

void set_run_directory(const std::filesystem::path& dir) { run_directory_storage() = dir; }

const std::filesystem::path& run_directory() { return run_directory_storage(); }

std::string database_file_name(EngineKind engine, std::string_view base) {
    return std::string(base) + (engine == EngineKind::ace ? ".accdb" : ".mdb");
}

std::string lock_file_name(EngineKind engine, std::string_view base) {
    return std::string(base) + (engine == EngineKind::ace ? ".laccdb" : ".ldb");
}

std::filesystem::path database_path(EngineKind engine, std::string_view base) {
    return run_directory() / database_file_name(engine, base);
}

std::string work_connection_string(EngineKind engine, std::string_view base) {
    const char* provider =
        engine == EngineKind::ace ? "Microsoft.ACE.OLEDB.12.0" : "Microsoft.Jet.OLEDB.4.0";
    // A folder holding ';' or '"' is quoted, as OLE DB connection strings quote values.
    std::string source = database_path(engine, base).string();
    if (source.find_first_of(";\"") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : source) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        source = quoted + "\"";
    }
    return std::string("Provider=") + provider + ";Data Source=" + source + ";Persist Security Info=False";
}

int delete_work_files() {
    const std::string names[] = {
        database_file_name(EngineKind::jet, kWorkBase),   lock_file_name(EngineKind::jet, kWorkBase),
        database_file_name(EngineKind::jet, kDedupeBase), lock_file_name(EngineKind::jet, kDedupeBase),
        database_file_name(EngineKind::ace, kWorkBase),   lock_file_name(EngineKind::ace, kWorkBase),
        database_file_name(EngineKind::ace, kDedupeBase), lock_file_name(EngineKind::ace, kDedupeBase),
    };
    int deleted = 0;
    for (const std::string& name : names)
        if (file_system().remove((run_directory() / name).string()) == 0) ++deleted;
    // A compaction or export killed earlier left its temporary files here too.
    clean_leftovers(run_directory().string());
    return deleted;
}

}  // namespace tabulon::workdb
