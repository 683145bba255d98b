#pragma once
// The temporary work databases: the Work database "结果表" (every page but de-duplication) and the
// Dedupe database "去重复", each in two engine flavours that differ only in file name. Their
// content is the engine's own format (see engine/connection.h); the names, the engine choice,
// the connection strings and the cleanup are the program's.

#include <filesystem>
#include <string>
#include <string_view>

namespace tabulon::workdb {

enum class EngineKind { jet, ace };

inline constexpr std::string_view kWorkBase = "结果表";
inline constexpr std::string_view kDedupeBase = "去重复";

// ACE exactly when the deciding file's lower-cased extension is "xlsx", Jet otherwise.
EngineKind engine_for_file(std::string_view deciding_path);

// The folder holding the work databases: set once at start-up (the executable's folder when it
// is writable, otherwise the user's data folder); the current directory until then.
void set_run_directory(const std::filesystem::path& dir);
const std::filesystem::path& run_directory();

// "结果表.mdb", "去重复.accdb", ...; lock files "结果表.ldb", "去重复.laccdb", ...
std::string database_file_name(EngineKind engine, std::string_view base);
std::string lock_file_name(EngineKind engine, std::string_view base);
std::filesystem::path database_path(EngineKind engine, std::string_view base);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<run dir>/结果表.mdb;Persist Security Info=False"
// and the ACE form; the run directory is joined with the platform's separator. A path holding
// ';' or '"' is put in double quotes ('"' doubled inside).
std::string work_connection_string(EngineKind engine, std::string_view base);

// The file-deleting half of the work-file cleanup: deletes, in order and each only if it exists,
// 结果表.mdb, 结果表.ldb, 去重复.mdb, 去重复.ldb, 结果表.accdb, 结果表.laccdb, 去重复.accdb,
// 去重复.laccdb in the run directory. A file that cannot be deleted is skipped silently.
// Returns how many files were deleted (0: there was nothing to clear).
int delete_work_files();

}  // namespace tabulon::workdb
