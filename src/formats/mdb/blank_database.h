#pragma once

#include <string>

namespace tabulon::mdb {

// The Blank Jet database image: an empty Jet 4 database whose system catalog matches one made by
// Jet itself.
const std::string& blank_jet_database_image();

}  // namespace tabulon::mdb
