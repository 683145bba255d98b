#pragma once
// The columns of a user table as the Jet 4 writer lays them out (docs/formats/jet4.md §2.3, §2.6):
// our field types mapped to Jet column types, fixed offsets and variable indexes, and a value's
// stored bytes. Long values (Memo, OLE) are encoded here and stored by jet4_table_writer.cpp.

#include <string>
#include <vector>

#include "formats/mdb/jet4_tdef.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::mdb {

inline constexpr int kMaxNameLength = 64;
inline constexpr int kMaxRowSize = 4060;
inline constexpr int kDecimalPrecision = 28;
inline constexpr int kDecimalScale = 6;
inline constexpr size_t kMaxBinary = 255;

// Checks a table name (Jet's rules and the index key encoder's reach).
Status check_table_name(const std::string& name);
// Maps fields to Jet columns, numbered in order; refuses bad or repeated names.
Status plan_columns(const std::vector<Field>& fields, std::vector<ColumnDef>& out);

bool is_long_value(uint8_t jet_type);

// The stored bytes of a value: fixed columns their full width, Text its Jet 4 form, Memo and OLE
// their whole long value (text already in Jet 4 form). A null value gives an absent field; a
// Yes/No gives an absent or present field without bytes. The message names what is wrong.
Status encode_value(const ColumnDef& column, const Field& field, const Value& value,
                    RowField& out);

}  // namespace tabulon::mdb
