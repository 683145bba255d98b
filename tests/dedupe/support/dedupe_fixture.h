#pragma once
// What the de-duplication tests share: a scratch run directory, source files of every kind made
// with the engine's own writers, and the result read back by other programs (read_result.py for
// xls, xlsx, dbf, csv and txt; mdb-export for mdb).

#include <filesystem>
#include <string>
#include <vector>

#include "common/scratch_folder.h"
#include "formats/status.h"

namespace tabulon::dedupe::testing {

using Rows = std::vector<std::vector<std::string>>;

// A fresh folder that is the run directory while it lives; removed afterwards.
class ScratchRun {
public:
    ScratchRun();
    ~ScratchRun();
    const std::filesystem::path& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    testing_support::ScratchFolder folder_{"tabulon-dedupe-test"};
    const std::filesystem::path dir_ = folder_.path();
    std::filesystem::path previous_;
};

// Writes a table of text columns (header names, then rows; "" is Null) to path as the file kind
// of its extension (xls, xlsx, mdb, csv, txt, dbf), sheet or table named table.
Status write_source(const std::string& path, const std::string& table,
                    const std::vector<std::string>& header, const Rows& rows);

// The result table of a written file, header row first. false with a reason when no reader
// could read it.
bool read_result(const std::string& path, const std::string& table, Rows& out, std::string& error);

// Whether the programs read_result uses are installed.
bool have_result_readers();

// The rows sorted, texts compared without regard to ASCII letter case.
Rows sorted_ignoring_case(Rows rows);

std::string file_bytes(const std::string& path);

}  // namespace tabulon::dedupe::testing
