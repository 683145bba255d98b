#pragma once
// A driver reads and writes one kind of external database for the engine's SELECT INTO
// statements. The engine parses the clause, picks the driver by the clause's kind, and then:
//   - as a source: open_source() gives typed fields and streamed rows, which the engine copies
//     into a temporary table before the statement runs;
//   - as a target: create_target() receives the query's fields and streamed rows and writes the
//     new sheet, table or file. A target that already exists is refused (already_exists), and a
//     failed write leaves nothing half-written behind.
// Drivers never show UI and never print.

#include <memory>
#include <string>
#include <vector>

#include "engine/external_database.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon {

class Driver {
public:
    virtual ~Driver() = default;

    // True when this driver serves the clause kind (compared case-insensitively by the driver),
    // e.g. "Excel 8.0", "EXCEL 12.0", "Text", "dBASE III", "" (Access).
    virtual bool serves(const std::string& kind) const = 0;

    // table is the name after the clause: "Sheet1$" (brackets removed), "list.csv", "表一".
    virtual Status open_source(const ExternalDatabase& db, const std::string& table,
                               std::unique_ptr<TableReader>& out) = 0;

    virtual Status create_target(const ExternalDatabase& db, const std::string& table,
                                 TableReader& rows) = 0;

    // The names of the tables a file holds, as the schema rowset reports them ("Sheet1$" for a
    // worksheet, user tables only for an Access file). Drivers of folder kinds (Text, dBASE)
    // return unsupported.
    virtual Status list_tables(const std::string& path, std::vector<std::string>& out) = 0;
};

// Drivers added at run time (tests' fakes); asked before the built-in ones.
void register_driver(Driver* driver);
void unregister_driver(Driver* driver);

// The driver for a clause kind, or null when none serves it.
Driver* find_driver(const std::string& kind);
// The driver that lists tables of a file, chosen by its lower-cased extension
// ("xls", "xlsx", "mdb"), or null.
Driver* find_driver_for_file(const std::string& path);

}  // namespace tabulon
