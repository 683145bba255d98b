#pragma once
// The Access driver: the clause kind "" ([;DATABASE=path].table). As a source it reads a user
// table of a Jet 3 or Jet 4 database; as a target it adds the table to a database the program's
// own Jet 4 writer made and that holds no table yet, writing the Blank Jet database image first
// when the file does not exist.

#include "engine/driver.h"

namespace tabulon {

Driver* access_driver();

}  // namespace tabulon
