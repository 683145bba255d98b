// The Jet 4 writer's entry points: the blank image, the check that a target is such a blank,
// and the replace-by-rename around the table writer (jet4_table_writer.cpp).
#include "formats/mdb/jet4_writer.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "formats/mdb/jet4_catalog.h"
#include "formats/mdb/jet4_pages.h"
#include "formats/mdb/jet4_table_writer.h"
#include "formats/mdb/jet_header.h"

namespace tabulon::mdb {
namespace {

std::string blank_global_map() {
    std::vector<uint32_t> free;
    for (uint32_t p = kCatalogPages; p < 64 * 8; ++p) free.push_back(p);
    return inline_usage_map(0, free);
}

Status read_whole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::io_error("cannot open " + path);
    std::ostringstream s;
    s << in.rdbuf();
    out = std::move(s).str();
    return Status::ok();
}

}  // namespace

std::string blank_database(double creation_date) {
    std::vector<Page> pages;
    const Status s = catalog_pages(creation_date, nullptr, blank_global_map(), pages);
    if (!s.is_ok()) return std::string();
    std::string out;
    out.reserve(pages.size() * kPageSize);
    for (const Page& p : pages) out.append(reinterpret_cast<const char*>(p.data()), p.size());
    return out;
}

bool is_our_blank(const std::string& bytes) {
    if (bytes.size() != size_t(kCatalogPages) * kPageSize) return false;
    JetHeader header;
    if (!check_jet_file(bytes, "", header).is_ok() || header.version != 1) return false;
    return blank_database(header.creation_date) == bytes;
}

double ole_now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const std::time_t as_utc = timegm(&local);  // local wall-clock time as seconds
    return double(as_utc) / 86400.0 + 25569.0;
}

Status write_table(const std::string& path, const std::string& table, TableReader& rows,
                   double now) {
    std::string bytes;
    TABULON_RETURN_IF_ERROR(read_whole(path, bytes));
    if (!is_our_blank(bytes)) {
        JetHeader header;
        const Status jet = check_jet_file(bytes, path, header);
        if (jet.is_ok() && header.version == 1)
            return Status::unsupported(path + " is an Access database that already holds tables "
                                              "or was not made by this program; it is left unchanged");
        return Status::unsupported(path + " is not an empty Jet 4 database made by this program; "
                                          "it is left unchanged");
    }
    JetHeader header;
    TABULON_RETURN_IF_ERROR(check_jet_file(bytes, path, header));
    // Written beside the blank and moved over it when complete; on failure the blank stays.
    AtomicFile out;
    TABULON_RETURN_IF_ERROR(out.create(path, /*replace_existing=*/true));
    TABULON_RETURN_IF_ERROR(write_database_with_table(out, path, header.creation_date, table, now, rows));
    const Status committed = out.commit();
    if (!committed.is_ok()) return Status::io_error("cannot replace " + path + ": " + committed.message());
    return Status::ok();
}

Status write_new_database(const std::string& path, const std::string& table, TableReader& rows,
                          double now) {
    // The database is complete before it has its name: a failed or killed write leaves no blank
    // or partial file under it.
    AtomicFile out;
    TABULON_RETURN_IF_ERROR(out.create(path));
    TABULON_RETURN_IF_ERROR(write_database_with_table(out, path, kBlankCreationDate, table, now, rows));
    return out.commit();
}

}  // namespace tabulon::mdb
