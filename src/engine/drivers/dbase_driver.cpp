/*
 * Serves the dBASE clause kinds by turning the folder named as DATABASE and the table name into
 * one file path in that folder, then passing that path to the DBF reader or writer. The driver is
 * a single static instance returned by dbase_driver(), and it refuses to list tables.
 */
#include "engine/drivers/dbase_driver.h"

#include "engine/drivers/folder_path.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/dbf/dbf_writer.h"

namespace tabulon {
namespace {

// "people" names people.dbf, as the dBASE driver allows.
std::string table_file(const std::string& table) {
    // Any dot keeps the name as given, so "people.txt" is opened unchanged, while "people" becomes
    // "people.dbf".
    return table.find('.') == std::string::npos ? table + ".dbf" : table;
}

class DbaseDriver : public Driver {
public:
    bool serves(const std::string& kind) const override {
        static const char* const kinds[] = {"dBASE III", "dBASE IV", "dBASE 5.0", nullptr};
        return kind_is(kind, kinds);
    }

    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override {
        return open_dbf_file(folder_file(db.database(), table_file(table)), out);
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        return write_dbf_file(folder_file(db.database(), table_file(table)), rows);
    }

    Status list_tables(const std::string&, std::vector<std::string>&) override {
        return Status::unsupported("the dBASE driver lists no tables");
    }
};

}  // namespace

Driver* dbase_driver() {
    static DbaseDriver driver;
    return &driver;
}

}  // namespace tabulon
