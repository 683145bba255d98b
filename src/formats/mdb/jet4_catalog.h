#pragma once
// The system catalog of a Jet 4 database as the Jet engine itself creates it (docs/formats/jet4.md
// §3, after the Jet-made blank jackcess-adox_jet4.mdb): MSysObjects, MSysACEs, MSysQueries and
// MSysRelationships on pages 2..15, page 0 and the global usage map on page 1. Owner and permission
// bytes are facts copied from that blank. Read back by libmdb (mdb_reader.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "formats/mdb/jet4_bytes.h"
#include "formats/status.h"

namespace tabulon::mdb {

inline constexpr uint32_t kCatalogPages = 16;  // pages 0..15

// A user table entered in the catalog: its MSysObjects row, both index entries, its ACEs.
struct CatalogTable {
    std::string name;
    uint32_t tdef_page = 0;  // also the table's Id
    double created = 0;      // OLE date
};

// Pages 0..15 for a database of page_count pages in all (page 1 is the global map, marking pages
// 0..page_count-1 used). global_map_row is the row that page 1 holds as its free-page map.
Status catalog_pages(double creation_date, const CatalogTable* table,
                     const std::string& global_map_row, std::vector<Page>& out);

// Page 0: the constant image with the creation date and the password mask derived from it.
Page header_page(double creation_date);

}  // namespace tabulon::mdb
