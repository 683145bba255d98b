#pragma once
// A TableReader over a prepared SQLite statement: values come out typed by the fields the
// binder gave the query (a number in a Text column comes out as text, and so on).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "formats/table.h"

struct sqlite3_stmt;

namespace tabulon::engine {

class StatementReader : public TableReader {
public:
    // Takes ownership of stmt.
    StatementReader(sqlite3_stmt* stmt, std::vector<Field> fields,
                    std::function<void(int64_t)> progress = {});
    ~StatementReader() override;
    StatementReader(const StatementReader&) = delete;  // owns stmt, finalized once
    StatementReader& operator=(const StatementReader&) = delete;
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override;

    enum class ColumnKind : uint8_t { text, blob, integer, real };

private:
    static ColumnKind column_kind(FieldType type);

    sqlite3_stmt* stmt_;
    std::vector<Field> fields_;
    std::vector<ColumnKind> kinds_;
    std::function<void(int64_t)> progress_;
    int64_t rows_ = 0;
    bool done_ = false;
};

// Binds a Value to a statement parameter (1-based).
void bind_value(sqlite3_stmt* stmt, int index, const Value& v);
// The same without copying text or blob bytes: v must stay unchanged until the statement has
// been stepped and reset (saves an allocation per field on a bulk insert).
void bind_value_in_place(sqlite3_stmt* stmt, int index, const Value& v);

}  // namespace tabulon::engine
