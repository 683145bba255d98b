#pragma once
// How Jet column types live in a work database. A work database is a SQLite file; each column's
// Jet type is kept in its declared type, which SQLite carries through every ALTER and rename:
//
//   Jet type    declared type          SQLite affinity
//   Text(n)     JTEXT(n) COLLATE JET   TEXT
//   Memo        JMEMO_TEXT COLLATE JET TEXT
//   Guid        JGUID_TEXT             TEXT
//   Byte        JBYTE_INT              INTEGER      (Integer, Long, Yes/No alike;
//   Long        JLONG_INT / JCOUNTER_INT             counter marks an identity column)
//   Single      JSINGLE_REAL           REAL         (Double, Currency, Date/Time, Decimal alike)
//   Binary      JBINARY_BLOB           BLOB         (OLE Object alike)
//
// A counter column may also be the table's rowid, declared INTEGER PRIMARY KEY (rowid_counter.h).
//
// Text columns carry the engine's case-insensitive collation, so comparisons, grouping and
// indexes on them ignore letter case without any help from the statement.

#include <optional>
#include <string>
#include <string_view>

#include "formats/ascii_text.h"
#include "formats/table.h"

namespace tabulon::engine {

// The declared type of a stored counter column.
inline constexpr const char* kCounterDeclaredType = "JCOUNTER_INT";

// The declared type (with collation) of a column of this field's type.
std::string declared_type(const Field& field);
// The field a declared type stands for; a column made by another program gets the nearest
// Jet type by SQLite's affinity rules.
Field field_from_declared_type(std::string name, std::string_view declared);

// A DDL type word ("varchar", "Long", "Time", "bit", "counter", ...), optional length (-1 none).
std::optional<Field> field_from_ddl_word(std::string_view word, int length);

// The engine compares names in ASCII without case, as SQLite does (formats/ascii_text.h).
using tabulon::ascii_lower;
using tabulon::iequals;

// "t" quoted for SQLite: "t" with inner quotes doubled.
std::string quote_name(std::string_view name);

}  // namespace tabulon::engine
