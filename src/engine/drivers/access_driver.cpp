#include "engine/drivers/access_driver.h"

#include <filesystem>
#include <fstream>

#include "formats/mdb/blank_database.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/mdb_reader.h"

namespace tabulon {
namespace {

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Status write_blank(const std::string& path) {
    const std::string& image = mdb::blank_jet_database_image();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), std::streamsize(image.size()));
    out.close();
    if (!out) return Status::io_error("cannot write the blank database " + path);
    return Status::ok();
}

class AccessDriver : public Driver {
public:
    bool serves(const std::string& kind) const override { return kind.empty(); }

    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override {
        const std::string path = db.database();
        if (path.empty()) return Status::invalid_argument("the Access clause names no DATABASE");
        return mdb::open_table(path, table, out);
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        const std::string path = db.database();
        if (path.empty()) return Status::invalid_argument("the Access clause names no DATABASE");
        std::error_code ec;
        const bool created = !std::filesystem::exists(path, ec);
        if (created) {
            TABULON_RETURN_IF_ERROR(write_blank(path));
        } else {
            std::vector<std::string> tables;
            if (mdb::list_tables(path, tables).is_ok())
                for (const std::string& t : tables)
                    if (same_name(t, table))
                        return Status::already_exists("table " + table + " already exists in " + path);
        }
        const Status s = mdb::write_table(path, table, rows, mdb::ole_now());
        if (!s.is_ok() && created) std::filesystem::remove(path, ec);  // nothing left behind
        return s;
    }

    Status list_tables(const std::string& path, std::vector<std::string>& out) override {
        return mdb::list_tables(path, out);
    }
};

}  // namespace

Driver* access_driver() {
    static AccessDriver driver;
    return &driver;
}

}  // namespace tabulon
