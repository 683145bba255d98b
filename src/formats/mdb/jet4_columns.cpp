/*
 * Turns a table's field list into Jet 4 column definitions and turns each cell value into the
 * bytes stored for it. check_table_name and plan_columns check names for length, forbidden
 * characters and, for columns, repeats ignoring ASCII case. plan_columns then uses shape to give
 * each field a Jet type, a width and a fixed or variable kind, assigning fixed offsets and
 * variable indexes in field order. encode_value first converts between text and numbers where Jet
 * would, then range-checks and lays out the value by Jet type. Memo and OLE bytes come back whole,
 * for the table writer to place in LVAL rows.
 */
#include "formats/mdb/jet4_columns.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "formats/ascii_text.h"
#include "formats/mdb/jet4_index_key.h"
#include "formats/mdb/jet_text.h"

namespace tabulon::mdb {
namespace {

// Counts code points by counting every byte that is not a continuation byte (10xxxxxx), so "é" (C3
// A9) counts 1; the 64-character name limit therefore applies to characters, not bytes.
size_t char_count(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Only ASCII control characters can match, since every byte of a multibyte UTF-8 sequence is 0x80
// or above.
bool has_control(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20) return true;
    return false;
}


// Jet type code, stored width and whether a column sits in the row's fixed area or gets a
// variable-length slot.
struct TypeShape {
    uint8_t jet;
    uint16_t length;  // bytes; 0 for long values
    bool fixed;
};

// Text width is two bytes per character with f.size clamped to 1..255, so Text(50) gets 100 and a
// size of 0 or 300 gets 2 or 510. The final return is reached only for a type value outside the
// enum and falls back to the widest Text.
TypeShape shape(const Field& f) {
    switch (f.type) {
    case FieldType::Text: return {kJetText, uint16_t(2 * std::clamp(f.size, 1, 255)), false};
    case FieldType::Memo: return {kJetMemo, 0, false};
    case FieldType::Byte: return {kJetByte, 1, true};
    case FieldType::Integer: return {kJetInt, 2, true};
    case FieldType::Long: return {kJetLong, 4, true};
    case FieldType::Single: return {kJetSingle, 4, true};
    case FieldType::Double: return {kJetDouble, 8, true};
    case FieldType::Currency: return {kJetMoney, 8, true};
    case FieldType::DateTime: return {kJetDate, 8, true};
    case FieldType::YesNo: return {kJetBool, 1, true};
    case FieldType::Binary: return {kJetBinary, uint16_t(kMaxBinary), false};
    case FieldType::OleObject: return {kJetOle, 0, false};
    case FieldType::Guid: return {kJetGuid, 16, true};
    case FieldType::Decimal: return {kJetNumeric, 17, true};
    }
    return {kJetText, 510, false};
}

// Braces and hyphens are dropped wherever they appear, so the braced form and 32 bare digits both
// parse; any other character, or a count other than 32, returns false with out untouched.
bool parse_guid(const std::string& text, std::string& out) {
    std::string hex;
    for (char c : text) {
        if (c == '{' || c == '}' || c == '-') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        hex += c;
    }
    if (hex.size() != 32) return false;
    unsigned char b[16];
    // stoi cannot fail here, because every pair is two digits already checked by isxdigit.
    for (int i = 0; i < 16; ++i) b[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    // Data1, Data2, Data3 little-endian, Data4 as written.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    out.assign(16, '\0');
    // Input byte i goes to out[order[i]]: the first four bytes reverse, the next two pairs swap,
    // and the last eight keep their place, so text starting 00112233-4455-6677 gives 33 22 11 00
    // 55 44 77 66.
    for (int i = 0; i < 16; ++i) out[order[i]] = char(b[i]);
    return true;
}

// Prefixes the column name so the caller's message says which column failed.
Status bad_value(const Field& f, const std::string& why) {
    return Status::invalid_argument("column " + f.name + ": " + why);
}

// Copies the first n bytes of an object as they lie in memory, so numbers keep the host's byte
// order; Byte and Integer columns take just the first 1 or 2 bytes of an int32.
std::string fixed_bytes(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

}  // namespace

// Memo and OLE are the types whose values the writer moves out of the row into LVAL storage.
bool is_long_value(uint8_t jet_type) { return jet_type == kJetMemo || jet_type == kJetOle; }

// Checks run in order: non-empty valid UTF-8, at most kMaxNameLength characters, no control byte,
// no leading space, none of . ! [ ] `, and last whether text_key can build an index key for the
// name; a character text_key has no rule for turns into an unsupported status.
Status check_table_name(const std::string& name) {
    std::u16string units;
    if (name.empty() || !utf8_to_utf16(name, units))
        return Status::invalid_argument("the table name is empty or not valid text");
    if (char_count(name) > kMaxNameLength)
        return Status::limit_exceeded("table name " + name + " is longer than 64 characters");
    if (has_control(name) || name[0] == ' ' || name.find_first_of(".![]`") != std::string::npos)
        return Status::invalid_argument("table name " + name +
                                        " holds a character Access does not allow in names");
    // The key itself is discarded; only text_key's success matters.
    std::string key;
    const Status s = text_key(name, key);
    if (!s.is_ok()) return Status::unsupported("table name " + name + ": " + s.message());
    return Status::ok();
}

// Field i becomes column number i. Column names follow the table-name rules except that '.' and a
// leading space are allowed. Repeats are found after ascii_lower, so "Name" and "NAME" clash. out
// is cleared first and, on error, keeps the columns planned before the failing field.
Status plan_columns(const std::vector<Field>& fields, std::vector<ColumnDef>& out) {
    out.clear();
    if (fields.empty()) return Status::invalid_argument("a table needs at least one column");
    if (fields.size() > 255)
        return Status::limit_exceeded("a Jet 4 table holds at most 255 columns, not " +
                                      std::to_string(fields.size()));
    std::set<std::string> seen;
    // fixed_offset sums the widths of fixed columns, var_index counts variable ones; for Long,
    // Text, Double, Memo this gives Long offset 0, Double offset 4, Text index 0 and Memo index 1.
    uint16_t fixed_offset = 0, var_index = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        std::u16string units;
        if (f.name.empty() || !utf8_to_utf16(f.name, units))
            return Status::invalid_argument("column " + std::to_string(i + 1) + " has no valid name");
        if (char_count(f.name) > kMaxNameLength)
            return Status::limit_exceeded("column name " + f.name + " is longer than 64 characters");
        if (has_control(f.name) || f.name.find_first_of("![]`") != std::string::npos)
            return Status::invalid_argument("column name " + f.name +
                                            " holds a character Access does not allow in names");
        if (!seen.insert(ascii_lower(f.name)).second)
            return Status::invalid_argument("column name " + f.name + " appears twice");
        const TypeShape t = shape(f);
        ColumnDef c;
        c.name = f.name;
        c.type = t.jet;
        c.number = uint16_t(i);
        c.number_again = uint16_t(i);
        c.length = t.length;
        // Fixed columns get 0x03 and variable ones 0x02; 0x04 is added only for a counter field of
        // type Long, and the table writer reads that bit to track the highest autonumber.
        c.flags = t.fixed ? 0x03 : 0x02;
        if (f.counter && t.jet == kJetLong) c.flags |= 0x04;
        // Text and Memo get ext_flags 0x01 and leave misc untouched; every other type has misc
        // zeroed.
        const bool text = t.jet == kJetText || t.jet == kJetMemo;
        c.ext_flags = text ? 0x01 : 0x00;
        if (!text) std::fill(std::begin(c.misc), std::end(c.misc), 0);
        // Precision 28 and scale 6 match encode_value, which stores Decimal values multiplied by
        // 1e6.
        if (t.jet == kJetNumeric) {
            c.misc[0] = kDecimalPrecision;
            c.misc[1] = kDecimalScale;
        }
        // Yes/No is fixed yet takes no offset, because encode_value gives it no bytes and its
        // value rides on the present flag.
        if (t.fixed && t.jet != kJetBool) {
            c.fixed_offset = fixed_offset;
            fixed_offset = uint16_t(fixed_offset + t.length);
        } else if (!t.fixed) {
            c.var_index = var_index++;
        }
        out.push_back(c);
    }
    return Status::ok();
}

namespace {

// A number written into a text column reads as Jet shows it: integers plainly, reals in the
// shortest form that reads back the same.
std::string number_text(const Value& v) {
    // Reals are printed at 15, 16 and then 17 significant digits, stopping at the first that
    // strtod reads back as the same double; 0.1 stops at 15 as "0.1", and 17 digits always
    // reproduce a finite double.
    if (v.kind() == Value::Kind::integer) return std::to_string(v.as_integer());
    char buffer[32];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, v.as_real());
        if (std::strtod(buffer, nullptr) == v.as_real()) break;
    }
    return buffer;
}

// Text holding a whole number written into a number column, as Jet converts it.
bool text_number(const Value& v, Value& out) {
    // Any text that strtod consumes completely becomes a real, so "12", "1.5" and "1e3" convert
    // but "12 " and "abc" do not; empty text is refused before strtod.
    if (v.kind() != Value::Kind::text || v.as_text().empty()) return false;
    char* end = nullptr;
    const double d = std::strtod(v.as_text().c_str(), &end);
    if (*end != '\0') return false;
    out = Value::real(d);
    return true;
}

}  // namespace

// Conversion comes first: number columns (all but Text, Memo, GUID, Binary and OLE, so Yes/No
// included) take fully numeric text as a real, Text and Memo take numbers as text, and anything
// else passes unchanged. The switch then lays out the converted value.
Status encode_value(const ColumnDef& c, const Field& f, const Value& given, RowField& out) {
    Value converted;
    const bool number_column = c.type != kJetText && c.type != kJetMemo && c.type != kJetGuid &&
                               c.type != kJetBinary && c.type != kJetOle;
    const bool is_number = given.kind() == Value::Kind::integer || given.kind() == Value::Kind::real;
    // text_number has already filled converted, so this branch has nothing left to do.
    if (number_column && text_number(given, converted)) {
    } else if ((c.type == kJetText || c.type == kJetMemo) && is_number) {
        converted = Value::text(number_text(given));
    } else {
        converted = given;
    }
    const Value& v = converted;
    out.bytes.clear();
    // A Yes/No value is only the present flag: null or zero gives false, and no bytes are stored.
    if (c.type == kJetBool) {
        out.present = !v.is_null() && v.as_number() != 0;
        return Status::ok();
    }
    out.present = !v.is_null();
    if (v.is_null()) return Status::ok();
    const bool number = v.kind() == Value::Kind::integer || v.kind() == Value::Kind::real;
    const bool textual = v.kind() == Value::Kind::text || v.kind() == Value::Kind::blob;
    switch (c.type) {
    case kJetByte: case kJetInt: case kJetLong: {
        if (!number) return bad_value(f, "a " + std::string(type_name(f.type)) + " needs a number");
        // Reals round half away from zero before the range check, so 2.5 stores 3 and -2.5 stores
        // -3.
        const double d = v.kind() == Value::Kind::integer ? double(v.as_integer()) : std::round(v.as_real());
        const double lo = c.type == kJetByte ? 0 : c.type == kJetInt ? -32768 : -2147483648.0;
        const double hi = c.type == kJetByte ? 255 : c.type == kJetInt ? 32767 : 2147483647.0;
        // The negated test also refuses NaN, which fails both comparisons; 256 fails for Byte,
        // while -32768 passes for Integer.
        if (!(d >= lo && d <= hi))
            return bad_value(f, "the value " + std::to_string(d) + " is outside the " +
                                    std::string(type_name(f.type)) + " range");
        // An int32 holds all three ranges; c.length (1, 2 or 4) decides how many of its bytes are
        // stored.
        const auto i = int32_t(d);
        out.bytes = fixed_bytes(&i, c.length);
        return Status::ok();
    }
    // No range check here: Single narrows with float(d), and Date stores the double as given.
    case kJetSingle: case kJetDouble: case kJetDate: {
        if (!number) return bad_value(f, "a " + std::string(type_name(f.type)) + " needs a number");
        const double d = v.as_number();
        if (c.type == kJetSingle) {
            const auto s = float(d);
            out.bytes = fixed_bytes(&s, 4);
        } else {
            out.bytes = fixed_bytes(&d, 8);
        }
        return Status::ok();
    }
    case kJetMoney: {
        if (!number) return bad_value(f, "a Currency needs a number");
        // Currency is the amount times 10000 as a 64-bit integer, so 12.34 becomes 123400; the
        // bound 9.2e18 stays under the int64 maximum, and the negated test refuses NaN.
        const double scaled = std::round(v.as_number() * 10000.0);
        if (!(std::fabs(scaled) < 9.2e18)) return bad_value(f, "the value is outside the Currency range");
        const auto i = int64_t(scaled);
        out.bytes = fixed_bytes(&i, 8);
        return Status::ok();
    }
    case kJetNumeric: {
        if (!number) return bad_value(f, "a Decimal needs a number");
        // The magnitude is multiplied by 1e6 and rounded, and the sign sits apart in byte 0 (0x80
        // when negative), so -1.5 becomes 1500000 with byte 0 set to 0x80.
        double scaled = std::round(std::fabs(v.as_number()) * 1e6);
        if (!(scaled < 1e28)) return bad_value(f, "the value is outside the Decimal range");
        out.bytes.assign(17, '\0');
        out.bytes[0] = v.as_number() < 0 ? char(0x80) : 0;
        // The lowest 32 bits are peeled off first and written at w = 3 (bytes 13..16), so the most
        // significant word ends at bytes 1..4; 1500000 fills only bytes 13..16. Each word is
        // copied in host byte order.
        for (int w = 3; w >= 0; --w) {  // four 32-bit words, the most significant first
            const double word = std::fmod(scaled, 4294967296.0);
            scaled = std::floor(scaled / 4294967296.0);
            const auto u = uint32_t(word);
            std::memcpy(out.bytes.data() + 1 + 4 * w, &u, 4);
        }
        return Status::ok();
    }
    case kJetGuid:
        // parse_guid writes the 16 bytes straight into out.bytes; a GUID is accepted only from
        // text.
        if (v.kind() != Value::Kind::text || !parse_guid(v.as_text(), out.bytes))
            return bad_value(f, "a GUID needs the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
        return Status::ok();
    case kJetBinary:
    case kJetOle:
        if (!textual) return bad_value(f, "a " + std::string(type_name(f.type)) + " needs bytes");
        // Text or blob bytes are stored unchanged; only Binary is capped here, while OLE length is
        // checked by the writer when it stores the long value.
        if (c.type == kJetBinary && v.as_text().size() > kMaxBinary)
            return Status::limit_exceeded("column " + f.name + ": a Binary value holds at most 255 bytes");
        out.bytes = v.as_text();
        return Status::ok();
    case kJetText:
    case kJetMemo: {
        if (!textual) return bad_value(f, "a " + std::string(type_name(f.type)) + " needs text");
        std::u16string units;
        if (!utf8_to_utf16(v.as_text(), units)) return bad_value(f, "the text is not valid UTF-8");
        // The limit counts UTF-16 units, so a character outside the Basic Multilingual Plane takes
        // two of the column's c.length / 2 slots.
        if (c.type == kJetText && units.size() > size_t(c.length / 2))
            return Status::limit_exceeded("column " + f.name + ": a value of " +
                                          std::to_string(units.size()) +
                                          " characters is longer than the column's " +
                                          std::to_string(c.length / 2));
        // The second argument is true for every Text value and for Memo values of at most 1024
        // units, false for longer Memo values.
        out.bytes = encode_jet4_text(units, c.type == kJetText || units.size() <= 1024);
        return Status::ok();
    }
    }
    // Reached only when c.type is none of the handled Jet codes.
    return bad_value(f, "unknown column type");
}

}  // namespace tabulon::mdb
