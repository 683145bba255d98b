#include "formats/mdb/blank_database.h"

#include "formats/mdb/jet4_writer.h"

namespace tabulon::mdb {

// Built once by the Jet 4 writer with a fixed creation date, so the image is the same on every
// run and in every build.
const std::string& blank_jet_database_image() {
    static const std::string image = blank_database(kBlankCreationDate);
    return image;
}

}  // namespace tabulon::mdb
