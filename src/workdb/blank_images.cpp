/*
 * Gives the workbook image for BlankImage::workbook and the Jet database image for any other
 * value.
 */
#include "workdb/blank_images.h"

#include "formats/mdb/blank_database.h"
#include "formats/xlsx/blank_workbook.h"

namespace tabulon::workdb {

const std::string& blank_image(BlankImage image) {
    return image == BlankImage::workbook ? xlsx::blank_workbook_image()
                                         : mdb::blank_jet_database_image();
}

}  // namespace tabulon::workdb
