/*
 * Maps Jet column types to and from the declared types of SQLite columns, and reads the type words
 * of DDL statements. declared_type and field_from_declared_type are inverses for columns the
 * engine makes: Text keeps its size inside "JTEXT(n)", a counter has a declared type of its own,
 * and every other type takes its word from kStored. A column made by another program falls back to
 * SQLite's affinity substrings. field_from_ddl_word resolves a DDL word through kDdlWords, which
 * accepts several synonyms for each type.
 */
#include "engine/jet_types.h"

#include <cctype>
#include <cstdlib>

namespace tabulon::engine {
namespace {

// One DDL spelling and the field it produces; each word appears once, and lookup ignores case.
struct TypeWord {
    std::string_view word;
    FieldType type;
    // True only for "counter" and "autoincrement": a Long that is also an identity column.
    bool counter;
};

// DDL words Jet accepts, and the type each gives.
constexpr TypeWord kDdlWords[] = {
    {"varchar", FieldType::Text, false},      {"char", FieldType::Text, false},
    {"nvarchar", FieldType::Text, false},     {"string", FieldType::Text, false},
    {"text", FieldType::Memo, false},         {"memo", FieldType::Memo, false},
    {"longtext", FieldType::Memo, false},     {"ntext", FieldType::Memo, false},
    {"long", FieldType::Long, false},         {"int", FieldType::Long, false},
    {"integer", FieldType::Long, false},      {"counter", FieldType::Long, true},
    {"autoincrement", FieldType::Long, true}, {"short", FieldType::Integer, false},
    {"smallint", FieldType::Integer, false},  {"single", FieldType::Single, false},
    {"real", FieldType::Single, false},       {"double", FieldType::Double, false},
    {"float", FieldType::Double, false},      {"number", FieldType::Double, false},
    {"byte", FieldType::Byte, false},         {"tinyint", FieldType::Byte, false},
    {"time", FieldType::DateTime, false},     {"date", FieldType::DateTime, false},
    {"datetime", FieldType::DateTime, false}, {"currency", FieldType::Currency, false},
    {"money", FieldType::Currency, false},    {"bit", FieldType::YesNo, false},
    {"yesno", FieldType::YesNo, false},       {"logical", FieldType::YesNo, false},
    {"binary", FieldType::Binary, false},     {"varbinary", FieldType::Binary, false},
    {"oleobject", FieldType::OleObject, false}, {"image", FieldType::OleObject, false},
    {"longbinary", FieldType::OleObject, false}, {"guid", FieldType::Guid, false},
    {"uniqueidentifier", FieldType::Guid, false}, {"decimal", FieldType::Decimal, false},
    {"numeric", FieldType::Decimal, false},
};

// A non-Text, non-counter type and the word that begins its declared type, used both for writing
// and for reading back.
struct Stored {
    FieldType type;
    std::string_view word;  // declared type without length and collation
};

// Text and counter columns are absent because their declared types are built and parsed
// separately.
constexpr Stored kStored[] = {
    {FieldType::Memo, "JMEMO_TEXT"},       {FieldType::Guid, "JGUID_TEXT"},
    {FieldType::Byte, "JBYTE_INT"},        {FieldType::Integer, "JSHORT_INT"},
    {FieldType::Long, "JLONG_INT"},        {FieldType::YesNo, "JYESNO_INT"},
    {FieldType::Single, "JSINGLE_REAL"},   {FieldType::Double, "JDOUBLE_REAL"},
    {FieldType::Currency, "JCURRENCY_REAL"}, {FieldType::DateTime, "JDATETIME_REAL"},
    {FieldType::Decimal, "JDECIMAL_REAL"}, {FieldType::Binary, "JBINARY_BLOB"},
    {FieldType::OleObject, "JOLE_BLOB"},
};

// Prefix test without case, so "jmemo_text collate jet" still reads as Memo.
bool starts_with_ci(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

}  // namespace


// Each inner quote is doubled and the whole is wrapped in quotes; for example, a"b becomes "a""b".
std::string quote_name(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string declared_type(const Field& field) {
    // A size of zero or less gives the Jet default of 255, so the declared type always carries a
    // positive length.
    if (field.type == FieldType::Text)
        return "JTEXT(" + std::to_string(field.size > 0 ? field.size : 255) + ") COLLATE JET";
    // A Long that is not a counter falls through to kStored and gets JLONG_INT.
    if (field.type == FieldType::Long && field.counter) return kCounterDeclaredType;
    for (const Stored& s : kStored)
        if (s.type == field.type)
            return std::string(s.word) + (field.type == FieldType::Memo ? " COLLATE JET" : "");
    // Reached only by a type missing from kStored; the column is then stored as Memo.
    return "JMEMO_TEXT COLLATE JET";
}

Field field_from_declared_type(std::string name, std::string_view declared) {
    Field f;
    f.name = std::move(name);
    // atoi stops at the ")": "JTEXT(50) COLLATE JET" gives size 50, and an unreadable or zero
    // length gives 255.
    if (starts_with_ci(declared, "JTEXT(")) {
        f.type = FieldType::Text;
        f.size = std::atoi(std::string(declared.substr(6)).c_str());
        if (f.size <= 0) f.size = 255;
        return f;
    }
    // Checked before the affinity fallback, which would otherwise read "INT" inside the word as a
    // plain Long and drop the counter mark.
    if (starts_with_ci(declared, kCounterDeclaredType)) {
        f.type = FieldType::Long;
        f.counter = true;
        return f;
    }
    // Prefix matching ignores anything after the word, such as " COLLATE JET" on Memo.
    for (const Stored& s : kStored)
        if (starts_with_ci(declared, s.word)) {
            f.type = s.type;
            return f;
        }
    // A column we did not make: SQLite's affinity rules.
    const std::string d = ascii_lower(declared);
    // The order matters: "int" is tested first, so "VARCHAR(20)" gives Memo, "BIGINT" gives Long,
    // "BLOB" gives OleObject, an empty type gives Memo, and anything else, such as "NUMERIC",
    // gives Double.
    if (d.find("int") != std::string::npos) f.type = FieldType::Long;
    else if (d.find("char") != std::string::npos || d.find("clob") != std::string::npos ||
             d.find("text") != std::string::npos) f.type = FieldType::Memo;
    else if (d.find("blob") != std::string::npos) f.type = FieldType::OleObject;
    else if (d.empty()) f.type = FieldType::Memo;
    else f.type = FieldType::Double;
    return f;
}

// Returns nothing for an unknown word, and the caller decides how to report it.
std::optional<Field> field_from_ddl_word(std::string_view word, int length) {
    for (const TypeWord& w : kDdlWords)
        if (iequals(w.word, word)) {
            Field f;
            f.type = w.type;
            f.counter = w.counter;
            // Only Text keeps a length, and only within 1..255; for example, varchar(300) and a
            // missing length (-1) both give 255.
            if (f.type == FieldType::Text) f.size = length > 0 && length <= 255 ? length : 255;
            return f;
        }
    return std::nullopt;
}

}  // namespace tabulon::engine
