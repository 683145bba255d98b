#pragma once
// Random tables for round trips: every row is a pure function of (seed, row number), so a table
// of any length is streamed without being held, and regenerated to check what was read back.
// Values are drawn in the forms Jet stores exactly (Single as float, Currency to four places).

#include <cstdint>
#include <vector>

#include "formats/table.h"

namespace tabulon::testing {

struct RandomTableShape {
    std::vector<Field> fields;
    uint64_t seed = 1;
    size_t rows = 100;
    size_t max_memo = 6000;  // characters
    size_t max_ole = 12000;  // bytes
    int null_percent = 10;
};

// Text(40), Memo, Byte, Integer, Long, Single, Double, Currency, Date/Time, Yes/No, Binary,
// OLE Object, GUID, Decimal, with Chinese column names among them.
std::vector<Field> every_type_fields();

Row random_row(const RandomTableShape& shape, size_t index);

class RandomTable : public TableReader {
public:
    explicit RandomTable(RandomTableShape shape) : shape_(std::move(shape)) {}
    const std::vector<Field>& fields() const override { return shape_.fields; }
    Status next(Row& row, bool& has_row) override {
        has_row = next_ < shape_.rows;
        if (has_row) row = random_row(shape_, next_++);
        return Status::ok();
    }

private:
    RandomTableShape shape_;
    size_t next_ = 0;
};

}  // namespace tabulon::testing
