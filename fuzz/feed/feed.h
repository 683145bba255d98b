#pragma once
// One input of a fuzz target fed to the code it exercises, the way an import or a typed
// statement reaches it: a reader is opened and drained to its last row or to a refusal; a
// statement is tokenized, parsed, printed and translated (never run). The libFuzzer entry points
// (fuzz/targets) and the replay of kept inputs (tests/fuzz) both call these, so an input that
// once crashed a target is replayed by the ordinary test build too.
//
// Inputs that carry two files (a dBASE table and its memo file, a text file and its schema.ini)
// hold them one after the other, separated by kSplitMarker; without a marker the whole input is
// the first file and the second is absent.

#include <string_view>
#include <utility>
#include <vector>

namespace tabulon::fuzz {

inline constexpr std::string_view kSplitMarker = "\n--tabulon-split--\n";

// The parts before and after the first kSplitMarker; second is empty when there is none.
std::pair<std::string_view, std::string_view> split_input(std::string_view input);

void feed_xlsx(std::string_view input);   // an Excel 2007 package, read from memory
void feed_xls(std::string_view input);    // an Excel 97-2003 workbook (a file: FreeXL reads paths)
void feed_mdb(std::string_view input);    // an Access database (a file)
void feed_dbf(std::string_view input);    // table, marker, memo file
void feed_text(std::string_view input);   // schema.ini, marker, data.csv
void feed_sql(std::string_view input);    // one Jet SQL statement

struct FeedTarget {
    const char* name;   // the target's name: fuzz/targets/<name>_fuzzer.cpp, fuzz/seeds/<name>
    void (*feed)(std::string_view input);
};

const std::vector<FeedTarget>& feed_targets();

}  // namespace tabulon::fuzz
