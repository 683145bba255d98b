/*
 * Serves the Access clause, the empty kind, by reading and writing Jet database files through the
 * mdb reader and writer. A source table is opened straight from the file. A target is written
 * either as a new database or as a new table added to an existing one. The single driver is a
 * function-local static that access_driver() hands out.
 */
#include "engine/drivers/access_driver.h"

#include <filesystem>

#include "formats/ascii_text.h"
#include "formats/file_system.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/mdb_reader.h"

namespace tabulon {
namespace {

class AccessDriver : public Driver {
public:
    // Only the empty kind matches, so find_driver_for_file sends an mdb file here through
    // find_driver("").
    bool serves(const std::string& kind) const override { return kind.empty(); }

    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override {
        const std::string path = db.database();
        if (path.empty()) return Status::invalid_argument("the Access clause names no DATABASE");
        opening_source(path);
        return mdb::open_table(path, table, out);
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        const std::string path = db.database();
        if (path.empty()) return Status::invalid_argument("the Access clause names no DATABASE");
        // symlink_status makes a link, even a dangling one, count as existing, so only a path with
        // nothing at it gets a whole new database.
        std::error_code ec;
        // A new database is built whole beside its name, never as a blank under it first.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return mdb::write_new_database(path, table, rows, mdb::ole_now());
        // A failed listing skips the duplicate check instead of failing here, and the write goes
        // ahead. Names are compared without letter case, so "Orders" and "ORDERS" collide.
        std::vector<std::string> tables;
        if (mdb::list_tables(path, tables).is_ok())
            for (const std::string& t : tables)
                if (iequals(t, table))
                    return Status::already_exists("table " + table + " already exists in " + path);
        return mdb::write_table(path, table, rows, mdb::ole_now());
    }

    Status list_tables(const std::string& path, std::vector<std::string>& out) override {
        opening_source(path);
        return mdb::list_tables(path, out);
    }
};

}  // namespace

Driver* access_driver() {
    static AccessDriver driver;
    return &driver;
}

}  // namespace tabulon
