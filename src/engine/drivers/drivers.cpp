#include "engine/drivers/drivers.h"

#include "engine/drivers/dbase_driver.h"
#include "engine/drivers/text_driver.h"

namespace tabulon {

// Each driver adds its accessor here (declared in its own header):
//   Driver* text_driver();   Driver* dbase_driver();
//   Driver* excel8_driver(); Driver* excel12_driver();   Driver* access_driver();
std::vector<Driver*> all_drivers() {
    return {text_driver(), dbase_driver()};
}

}  // namespace tabulon
