#pragma once
// The empty Access database the program starts every .mdb export from, built once by the Jet 4
// writer (jet4_writer.h) with a fixed creation date, so it is the same bytes on every run.

#include <string>

namespace tabulon::mdb {

// The Blank Jet database image: an empty Jet 4 database whose system catalog matches one made by
// Jet itself.
const std::string& blank_jet_database_image();

}  // namespace tabulon::mdb
