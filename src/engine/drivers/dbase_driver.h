#pragma once
// The dBASE driver: [dBASE III;DATABASE=<folder>].name.dbf (any letter case of the kind, also
// dBASE IV and 5.0) as a source and as a target.

#include "engine/driver.h"

namespace tabulon {

Driver* dbase_driver();

}  // namespace tabulon
