#include "formats/mdb/blank_database.h"

namespace tabulon::mdb {

// Placeholder until the Jet 4 writer produces the real image.
const std::string& blank_jet_database_image() {
    static const std::string image;
    return image;
}

}  // namespace tabulon::mdb
