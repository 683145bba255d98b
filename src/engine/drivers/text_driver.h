#pragma once
// The Text driver: [Text;FMT=Delimited;DATABASE=<folder>].[name.csv] as a source (laid out by
// the folder's schema.ini section for the file) and [Text;DATABASE=<folder>].name.txt as a
// target (comma-delimited with a header line unless that section says otherwise).

#include "engine/driver.h"

namespace tabulon {

Driver* text_driver();

}  // namespace tabulon
