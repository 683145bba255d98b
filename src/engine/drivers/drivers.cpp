/*
 * Returns the five driver singletons in the order they are asked about a clause kind; the two
 * Excel entries are one class built with different flags.
 */
#include "engine/drivers/drivers.h"

#include "engine/drivers/access_driver.h"
#include "engine/drivers/dbase_driver.h"
#include "engine/drivers/excel_driver.h"
#include "engine/drivers/text_driver.h"

namespace tabulon {

std::vector<Driver*> all_drivers() {
    return {text_driver(), dbase_driver(), excel8_driver(), excel12_driver(), access_driver()};
}

}  // namespace tabulon
