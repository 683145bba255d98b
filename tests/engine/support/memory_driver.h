#pragma once
// A driver for tests: clause kind "Memory" (any letter case) keeps tables in memory, keyed by
// DATABASE and table name. It stands in for the file drivers so that external sources and
// targets of SELECT INTO can be tested without files.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver.h"

namespace tabulon::testing {

class MemoryDriver : public Driver {
public:
    struct Table {
        std::vector<Field> fields;
        std::vector<Row> rows;
    };

    bool serves(const std::string& kind) const override;
    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override;
    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override;
    Status list_tables(const std::string& path, std::vector<std::string>& out) override;

    std::map<std::pair<std::string, std::string>, Table> tables;
    int64_t fail_after_rows = -1;  // create_target fails after this many rows (-1: never)
};

// Registers a MemoryDriver for the lifetime of this object.
class ScopedMemoryDriver {
public:
    ScopedMemoryDriver() { register_driver(&driver); }
    ~ScopedMemoryDriver() { unregister_driver(&driver); }
    MemoryDriver driver;
};

}  // namespace tabulon::testing
