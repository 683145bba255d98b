/*
 * Gives each text column to be matched a cleaned copy in the same table, and later drops those
 * copies. add_cleaned_columns reads the table's fields and adds one column per text column through
 * the engine's statements. It then registers tabulon_clean_text on the raw SQLite handle and fills
 * every copy in one UPDATE. drop_cleaned_columns removes the names recorded in added, so it needs
 * the CleanedColumns value that add_cleaned_columns filled.
 */
#include "exchange/cleaned_columns.h"

#include <sqlite3.h>

#include "engine/bracketed_name.h"
#include "engine/catalog.h"
#include "engine/jet_types.h"
#include "formats/column_names.h"

namespace tabulon::exchange {
namespace {

constexpr const char* kCleanFunction = "tabulon_clean_text";

// tabulon_clean_text(x, options): x cleaned when it is text, x itself otherwise. options: 1 trim,
// 2 width.
void clean_function(sqlite3_context* context, int, sqlite3_value** args) {
    // Numbers, dates and Null come back unchanged, so one UPDATE can apply the function to every
    // row without checking each row's type.
    if (sqlite3_value_type(args[0]) != SQLITE_TEXT) return sqlite3_result_value(context, args[0]);
    const int options = sqlite3_value_int(args[1]);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    // The text is read by its byte count from sqlite3_value_bytes. The option bits map to trim = 1
    // and width = 2, so 3 sets both.
    const std::string cleaned = clean_text(std::string_view(text, size_t(sqlite3_value_bytes(args[0]))),
                                           TextCleanup{(options & 1) != 0, (options & 2) != 0});
    sqlite3_result_text(context, cleaned.data(), int(cleaned.size()), SQLITE_TRANSIENT);
}

// Names match without regard to case, and the first matching field wins.
const Field* find_field(const std::vector<Field>& fields, const std::string& name) {
    for (const Field& f : fields)
        if (iequals(f.name, name)) return &f;
    return nullptr;
}

bool is_text(const Field& field) { return field.type == FieldType::Text || field.type == FieldType::Memo; }

// The copy keeps the column's type: cleaning never makes a text longer.
std::string copy_type(const Field& field) {
    if (field.type == FieldType::Memo) return "memo";
    // A size of zero or less gives varchar(255).
    return "varchar(" + std::to_string(field.size > 0 ? field.size : 255) + ")";
}

}  // namespace

Status add_cleaned_columns(engine::Connection& connection, const std::string& table,
                           const std::vector<std::string>& columns, TextCleanup cleanup,
                           CleanedColumns& out) {
    // matched starts as a copy of columns, so any column that gets no copy keeps its own name at
    // its index.
    out = CleanedColumns{columns, {}};
    if (!cleanup.any()) return Status::ok();
    std::vector<Field> fields;
    TABULON_RETURN_IF_ERROR(connection.table_fields(table, fields));
    TakenNames taken;
    for (const Field& f : fields) taken.take(f.name);
    std::string assignments;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Field* field = find_field(fields, columns[i]);
        // A column missing from the table, or one that is neither Text nor Memo, is skipped and
        // matched on its own values.
        if (!field || !is_text(*field)) continue;
        // Copies are numbered by their position in columns (i + 1). take_unique steers clear of
        // every name the table has and of every copy already named.
        const std::string copy = taken.take_unique("净键" + std::to_string(i + 1));
        TABULON_RETURN_IF_ERROR(connection.execute("alter table " + engine::bracketed(table) + " add " +
                                                   engine::bracketed(copy) + " " + copy_type(*field)));
        out.added.push_back(copy);
        out.matched[i] = copy;
        // Builds one SET list of copy = tabulon_clean_text(original, options), comma-joined. For
        // example, trim alone passes 1.
        assignments += (assignments.empty() ? "" : ", ") + engine::quote_name(copy) + " = " + kCleanFunction +
                       "(" + engine::quote_name(field->name) + ", " +
                       std::to_string((cleanup.trim ? 1 : 0) | (cleanup.width ? 2 : 0)) + ")";
    }
    // When no requested column was a text column, nothing was added and no UPDATE runs.
    if (assignments.empty()) return Status::ok();
    // Straight to SQLite: the engine's statements know no such function, and one pass over the
    // rows cleans every key once.
    engine::TableInfo info;
    // The catalog supplies the table's stored name, which the raw UPDATE uses in place of the
    // caller's spelling.
    TABULON_RETURN_IF_ERROR(engine::Catalog(connection.handle()).find(table, info));
    sqlite3* db = connection.handle();
    // The function is registered on this handle just before the UPDATE, which is the only
    // statement here that calls it.
    sqlite3_create_function_v2(db, kCleanFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               clean_function, nullptr, nullptr, nullptr);
    return engine::exec_sql(db, "UPDATE " + engine::quote_name(info.name) + " SET " + assignments);
}

Status drop_cleaned_columns(engine::Connection& connection, const std::string& table,
                            const CleanedColumns& columns) {
    Status first = Status::ok();
    for (const std::string& copy : columns.added) {
        const Status dropped = connection.execute("alter table " + engine::bracketed(table) + " drop column " +
                                                  engine::bracketed(copy));
        // A failed drop does not stop the loop, and only the first failure is kept.
        if (first.is_ok() && !dropped.is_ok()) first = dropped;
    }
    return first;
}

}  // namespace tabulon::exchange
