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

void unregister_driver(Driver* driver) { std::erase(registered(), driver); }

Driver* find_driver(const std::string& kind) {
    for (Driver* d : registered())
        if (d->serves(kind)) return d;
    for (Driver* d : all_drivers())
        if (d->serves(kind)) return d;
    return nullptr;
}

Driver* find_driver_for_file(const std::string& path) {
    const std::string ext = lower_file_extension(path);
    if (ext == "xls") return find_driver("Excel 8.0");
    if (ext == "xlsx") return find_driver("Excel 12.0");
    if (ext == "mdb") return find_driver("");
    return nullptr;
}

}  // namespace tabulon
