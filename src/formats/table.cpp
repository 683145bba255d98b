/*
 * Maps each FieldType to its ADO type code, the defined size ADO reports and Jet's display name,
 * and sorts the types into the value kinds their values are held as. Each of the fourteen types is
 * in exactly one of holds_integer, holds_real, holds_text and holds_blob.
 */
#include "formats/table.h"

namespace tabulon {

int ado_type_code(FieldType type) {
    switch (type) {
    case FieldType::Text: return 202;
    case FieldType::Memo: return 203;
    case FieldType::Byte: return 17;
    case FieldType::Integer: return 2;
    case FieldType::Long: return 3;
    case FieldType::Single: return 4;
    case FieldType::Double: return 5;
    case FieldType::Currency: return 6;
    case FieldType::DateTime: return 7;
    case FieldType::YesNo: return 11;
    case FieldType::Binary: return 128;
    case FieldType::OleObject: return 205;
    case FieldType::Guid: return 72;
    case FieldType::Decimal: return 131;
    }
    // Each enumerator returns inside the switch, so only a value outside the enum gets here and
    // maps to 0.
    return 0;
}

int defined_size(FieldType type, int text_length) {
    switch (type) {
    // Only Text depends on the caller: a Text field of size 50 reports 50. Every other type
    // reports a fixed size and ignores text_length.
    case FieldType::Text: return text_length;
    case FieldType::Memo: return 536870910;
    case FieldType::Byte: return 1;
    case FieldType::Integer: return 2;
    case FieldType::Long: return 4;
    case FieldType::Single: return 4;
    case FieldType::Double: return 8;
    case FieldType::Currency: return 8;
    case FieldType::DateTime: return 8;
    case FieldType::YesNo: return 2;
    case FieldType::Binary: return 510;
    case FieldType::OleObject: return 1073741823;
    case FieldType::Guid: return 16;
    case FieldType::Decimal: return 16;
    }
    return 0;
}

std::string_view type_name(FieldType type) {
    switch (type) {
    case FieldType::Text: return "Text";
    case FieldType::Memo: return "Memo";
    case FieldType::Byte: return "Byte";
    case FieldType::Integer: return "Integer";
    case FieldType::Long: return "Long";
    case FieldType::Single: return "Single";
    case FieldType::Double: return "Double";
    case FieldType::Currency: return "Currency";
    case FieldType::DateTime: return "Date/Time";
    case FieldType::YesNo: return "Yes/No";
    case FieldType::Binary: return "Binary";
    case FieldType::OleObject: return "OLE Object";
    case FieldType::Guid: return "GUID";
    case FieldType::Decimal: return "Decimal";
    }
    return "?";
}

// YesNo is integer-kind because its value is 0 for No and any other integer for Yes.
bool holds_integer(FieldType t) {
    return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long ||
           t == FieldType::YesNo;
}

// DateTime is real-kind: the whole part is the day number and the fraction is the time of day.
// Currency and Decimal are held as doubles too.
bool holds_real(FieldType t) {
    return t == FieldType::Single || t == FieldType::Double || t == FieldType::Currency ||
           t == FieldType::DateTime || t == FieldType::Decimal;
}

// A Guid is held as its braced text form, so it is text-kind.
bool holds_text(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Guid;
}

bool holds_blob(FieldType t) { return t == FieldType::Binary || t == FieldType::OleObject; }

}  // namespace tabulon
