/*
 * Renders values as text and rows as CSV lines. value_text picks a form from the value's kind and
 * the field's type, csv_quote quotes a text only when it holds a comma, quote or line break, and
 * csv_line and csv_header join one entry per field with commas.
 */
#include "engine/value_text.h"

#include "engine/jet_values.h"

namespace tabulon::engine {

std::string value_text(const Value& v, const Field& f) {
    switch (v.kind()) {
    // Null writes as an empty entry, indistinguishable in CSV from an empty text.
    case Value::Kind::null: return std::string();
    case Value::Kind::integer:
        if (f.type == FieldType::YesNo) return v.as_integer() != 0 ? "True" : "False";
        if (f.type == FieldType::DateTime) return date_text(double(v.as_integer()));
        return std::to_string(v.as_integer());
    case Value::Kind::real:
        if (f.type == FieldType::DateTime) return date_text(v.as_real());
        if (f.type == FieldType::YesNo) return v.as_real() != 0 ? "True" : "False";
        return number_text(v.as_real());
    case Value::Kind::text: return v.as_text();
    case Value::Kind::blob: {
        static const char* hex = "0123456789ABCDEF";
        std::string out = "0x";
        for (unsigned char c : v.as_text()) {
            // Each byte becomes two uppercase hex digits: bytes 0x1F, 0xA0 give "0x1FA0".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out;
    }
    }
    return std::string();
}

std::string csv_quote(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        // An inner quote is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_line(const Row& row, const std::vector<Field>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        // A row shorter than fields gets empty entries, so every line has one entry per field.
        line += csv_quote(i < row.size() ? value_text(row[i], fields[i]) : std::string());
    }
    return line;
}

std::string csv_header(const std::vector<Field>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += csv_quote(fields[i].name);
    }
    return line;
}

}  // namespace tabulon::engine
