/*
 * Keeps the drivers added at run time and picks one for a clause kind or a file. Registered
 * drivers are asked first, in the order they were added, then the built-in ones from
 * all_drivers(), and the first whose serves() accepts the kind wins. A test's fake can therefore
 * take over a kind from a built-in driver.
 */
#include "engine/driver.h"

#include "engine/drivers/drivers.h"
#include "formats/file_extension.h"

namespace tabulon {
namespace {

std::vector<Driver*>& registered() {
    static std::vector<Driver*> drivers;
    return drivers;
}

}  // namespace

void register_driver(Driver* driver) { registered().push_back(driver); }

// std::erase removes every copy of the pointer, so a driver registered twice is dropped entirely.
void unregister_driver(Driver* driver) { std::erase(registered(), driver); }

Driver* find_driver(const std::string& kind) {
    for (Driver* d : registered())
        if (d->serves(kind)) return d;
    for (Driver* d : all_drivers())
        if (d->serves(kind)) return d;
    return nullptr;
}

Driver* find_driver_for_file(const std::string& path) {
    switch (file_kind(path)) {
    case FileKind::xls: return find_driver("Excel 8.0");
    case FileKind::xlsx: return find_driver("Excel 12.0");
    case FileKind::mdb: return find_driver("");
    default: return nullptr;
    }
}

}  // namespace tabulon
