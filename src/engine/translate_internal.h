#pragma once
// What the translate_*.cpp files share: the kinds of a translated value and the forms of
// literals.

#include <string>

#include "engine/translate.h"

namespace tabulon::engine {

inline bool is_text(const BoundExpr& e) { return !e.null_literal && holds_text(e.type.type); }
inline bool is_number(const BoundExpr& e) {
    return !e.null_literal && (holds_integer(e.type.type) || holds_real(e.type.type));
}

// A field of that type, for the value of an expression.
Field of_type(FieldType t, int size = 255);
// A Double written so SQLite reads it back as a REAL of the same value.
std::string real_literal(double v);
// A number compared or computed with: text becomes its number, or Null when it is none.
std::string as_number_sql(const BoundExpr& e);
// A text literal compared with a date column: the literal read as a date.
void date_literal_for(const BoundExpr& other, BoundExpr& e);

}  // namespace tabulon::engine
