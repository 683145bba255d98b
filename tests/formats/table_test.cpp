/*
 * Checks the numeric type code and the defined size reported for each field type, with 50 passed
 * as the text width: Text expects that width back, while Memo expects a fixed size of its own.
 */
#include <gtest/gtest.h>

#include "formats/table.h"

namespace tabulon {
namespace {

TEST(FieldTypes, AdoCodesAndSizesAreJets) {
    struct Case { FieldType type; int code; int size; };
    const Case cases[] = {
        {FieldType::Text, 202, 50},   {FieldType::Byte, 17, 1},      {FieldType::Integer, 2, 2},
        {FieldType::Long, 3, 4},      {FieldType::Single, 4, 4},     {FieldType::Double, 5, 8},
        {FieldType::Currency, 6, 8},  {FieldType::DateTime, 7, 8},   {FieldType::YesNo, 11, 2},
        {FieldType::Memo, 203, 536870910}, {FieldType::Guid, 72, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ado_type_code(c.type), c.code) << type_name(c.type);
        EXPECT_EQ(defined_size(c.type, 50), c.size) << type_name(c.type);
    }
}

}  // namespace
}  // namespace tabulon
