#include "formats/xlsx/blank_workbook.h"

namespace tabulon::xlsx {

// Placeholder until the workbook writer produces the real image.
const std::string& blank_workbook_image() {
    static const std::string image;
    return image;
}

}  // namespace tabulon::xlsx
