#pragma once
// A fresh run directory for one test, with helpers to fill the advanced pages' work database
// by statements and to read a table of it back.

#include <string>
#include <vector>

#include "advanced/support/read_back.h"
#include "common/scratch_folder.h"

namespace tabulon::advanced_test {

class WorkFolder {
public:
    WorkFolder();  // a new folder, made the run directory; removed with everything in it

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Runs statements on the advanced pages' work database (created when missing); false and
    // the engine's message at the first refused one.
    bool run(const std::vector<std::string>& statements, std::string& error) const;
    // "create table t (F1 long)" and one "insert" per row of values ("1, 'a'").
    bool make_table(const std::string& table, const std::string& columns,
                    const std::vector<std::string>& rows, std::string& error) const;
    // A table of the work database as text rows, column names first.
    TextRows table_rows(const std::string& table) const;

    // Writes a source file of the kind its name ends in (xls, xlsx, mdb, csv, txt, dbf) holding
    // one table or sheet named "数据" with the given columns and rows, as the save step writes
    // it (a header row in workbooks and text files); the work database is gone afterwards.
    // Returns its full path, or "" with the reason in error.
    std::string write_source(const std::string& file_name, const std::string& columns,
                             const std::vector<std::string>& rows, std::string& error) const;
    // Deletes the work databases, as a page change does.
    void clean() const;

private:
    testing_support::ScratchFolder folder_{"tabulon-advanced"};
    const std::string path_ = folder_.path().string();
};

}  // namespace tabulon::advanced_test
