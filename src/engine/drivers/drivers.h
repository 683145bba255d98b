#pragma once
// Every driver the engine knows, in the order they are asked whether they serve a clause kind.
// Each driver file defines its accessor (one static instance); drivers.cpp lists them.

#include <vector>

#include "engine/driver.h"

namespace tabulon {

std::vector<Driver*> all_drivers();

}  // namespace tabulon
