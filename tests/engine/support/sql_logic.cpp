/*
 * Runs a statement test file against a work database made in a scratch folder and collects each
 * failure with the line number of its block's header. read_blocks cuts the file into blocks at
 * blank lines, and run_block dispatches on the header's first word. Most directives run SQL
 * through the Connection, while memory and memory-dump fill and dump tables of a MemoryDriver that
 * is registered while the Runner lives. Query and table results become CSV lines, which are
 * compared whole with the lines after ----.
 */
#include "engine/support/sql_logic.h"
#include "common/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ast.h"
#include "engine/connection.h"
#include "engine/jet_types.h"
#include "engine/jet_values.h"
#include "engine/parser.h"
#include "engine/value_text.h"
#include "engine/support/memory_driver.h"

namespace tabulon::testing {
namespace {

// line is the 1-based number of the header line, so a failure points at the block's first line.
struct Block {
    int line = 0;
    std::string header;
    std::vector<std::string> body;      // before ----
    std::vector<std::string> expected;  // after ----
};

std::vector<Block> read_blocks(const std::string& path) {
    std::ifstream in(path);
    std::vector<Block> blocks;
    std::string line;
    int number = 0;
    Block* current = nullptr;
    bool after_dashes = false;
    // A blank line ends the current block, and '#' lines are skipped only between blocks, so
    // inside a block they count as SQL or expected lines.
    while (std::getline(in, line)) {
        ++number;
        // Dropping a trailing CR lets files with CR LF line ends compare like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            current = nullptr;
            continue;
        }
        if (!current) {
            if (line[0] == '#') continue;
            blocks.push_back(Block{number, line, {}, {}});
            current = &blocks.back();
            after_dashes = false;
            continue;
        }
        // Every "----" line is dropped, and the first one in a block sends the lines after it to
        // expected.
        if (line == "----") {
            after_dashes = true;
            continue;
        }
        (after_dashes ? current->expected : current->body).push_back(line);
    }
    return blocks;
}

std::string join(const std::vector<std::string>& lines, const char* sep) {
    std::string out;
    // The separator goes only between lines, so one line comes back unchanged and no lines give
    // "".
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? sep : "") + lines[i];
    return out;
}

// Quotes may open anywhere in a cell, and a doubled quote inside quotes adds one quote:
// a,"b,""c""" gives a and b,"c". An empty line gives one empty cell.
std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Takes name:type:size. For example, "n:long" gives field n from the DDL word long with size -1,
// and a bare "s" is made as varchar. If field_from_ddl_word makes nothing, only the name is set.
Field memory_field(const std::string& field_text) {
    std::vector<std::string> parts;
    std::stringstream ss(field_text);
    std::string part;
    while (std::getline(ss, part, ':')) parts.push_back(part);
    Field f;
    f.name = parts[0];
    auto made = engine::field_from_ddl_word(parts.size() > 1 ? parts[1] : "varchar",
                                            parts.size() > 2 ? std::atoi(parts[2].c_str()) : -1);
    if (made) {
        made->name = f.name;
        f = *made;
    }
    return f;
}

Value memory_value(const std::string& text, const Field& f) {
    // An empty cell is always Null, so a memory table cannot hold an empty text.
    if (text.empty()) return Value::null();
    if (holds_text(f.type)) return Value::text(text);
    // Only the exact text True gives -1. Any other text, such as true, gives 0.
    if (f.type == FieldType::YesNo) return Value::integer(text == "True" ? -1 : 0);
    // A date text that does not parse is stored as 0.
    if (f.type == FieldType::DateTime) return Value::real(engine::parse_date_text(text).value_or(0));
    if (holds_integer(f.type)) return Value::integer(std::atoll(text.c_str()));
    return Value::real(std::atof(text.c_str()));
}

// The header line always comes first, so an empty result is a single line. On a read error the
// lines so far are returned and error is set.
std::vector<std::string> read_all(TableReader& reader, std::string& error) {
    std::vector<std::string> lines{engine::csv_header(reader.fields())};
    Row row;
    for (;;) {
        bool has_row = false;
        Status st = reader.next(row, has_row);
        if (!st.is_ok()) {
            error = st.to_string();
            break;
        }
        if (!has_row) break;
        lines.push_back(engine::csv_line(row, reader.fields()));
    }
    return lines;
}

std::string lowercase(std::string s) { return engine::ascii_lower(s); }

class Runner {
public:
    Runner(const std::string& path, bool round_trip) : path_(path), round_trip_(round_trip) {}

    std::vector<SqlLogicFailure> run() {
        const testing_support::ScratchFolder folder("tabulon-sqltest");
        // The database gets a non-ASCII file name, so every test runs over such a path.
        const std::filesystem::path db = folder / "结果表.mdb";
        Status st = engine::create_work_database(db);
        if (st.is_ok()) st = connection_.open_path(db);
        if (!st.is_ok()) return {{0, st.to_string()}};
        for (const Block& b : read_blocks(path_)) run_block(b);
        // The connection is closed before the scratch folder goes out of scope.
        connection_.close();
        return failures_;
    }

private:
    void fail(const Block& b, const std::string& message) { failures_.push_back({b.line, message}); }

    std::string statement_text(const Block& b) {
        std::string sql = join(b.body, "\n");
        if (!round_trip_) return sql;
        engine::Statement parsed;
        // SQL that does not parse runs as written, so an error block still sees the refusal that
        // execute reports.
        if (!engine::parse_statement(sql, parsed).is_ok()) return sql;
        return engine::print_statement(parsed);
    }

    void compare(const Block& b, const std::vector<std::string>& actual) {
        // Lines must match exactly in order and count, header included.
        if (actual == b.expected) return;
        fail(b, "expected:\n  " + join(b.expected, "\n  ") + "\nactual:\n  " + join(actual, "\n  "));
    }

    void run_block(const Block& b) {
        std::istringstream words(b.header);
        std::string kind, arg1, arg2;
        words >> kind >> arg1 >> arg2;
        // For "memory dbx my t" the search for "dbx" starts after the 6-letter kind and finds it
        // at 7, so at is 10. The tail " my t" then loses its blank, so the table is "my t".
        if (kind == "memory" || kind == "memory-dump") {
            // memory DB TABLE: the table name is the rest of the line.
            const size_t at = b.header.find(arg1, kind.size()) + arg1.size();
            arg2 = b.header.substr(at);
            arg2.erase(0, arg2.find_first_not_of(' '));
        }
        // For "table my t", arg1 becomes "my t".
        if (kind == "table" || kind == "fields") {
            // The rest of the line is the table name (it may hold blanks).
            arg1 = b.header.substr(kind.size());
            arg1.erase(0, arg1.find_first_not_of(' '));
        }
        if (kind == "statement") {
            const std::string sql = statement_text(b);
            Status st = connection_.execute(sql);
            // Any arg1 other than ok or error runs the statement and checks nothing.
            if (arg1 == "ok" && !st.is_ok()) fail(b, "refused: " + st.to_string() + "\n  " + sql);
            if (arg1 == "error") {
                // For "statement error no such table" the text after "error" is " no such table",
                // and substr(1) drops the blank. A bare "statement error" gives an empty pattern,
                // which every message contains, so any refusal passes.
                const std::string want = b.header.substr(b.header.find("error") + 5);
                const std::string pattern = want.empty() ? "" : want.substr(1);
                if (st.is_ok()) fail(b, "accepted, expected an error: " + sql);
                else if (lowercase(st.message()).find(lowercase(pattern)) == std::string::npos)
                    fail(b, "error \"" + st.message() + "\" does not contain \"" + pattern + "\"");
            }
        } else if (kind == "query") {
            std::unique_ptr<TableReader> reader;
            Status st = connection_.open_query(statement_text(b), reader);
            if (!st.is_ok()) return fail(b, "query refused: " + st.to_string());
            std::string error;
            auto lines = read_all(*reader, error);
            if (!error.empty()) return fail(b, "query failed: " + error);
            compare(b, lines);
        } else if (kind == "table") {
            std::unique_ptr<TableReader> reader;
            Status st = connection_.open_table(arg1, reader);
            if (!st.is_ok()) return fail(b, "table refused: " + st.to_string());
            std::string error;
            compare(b, read_all(*reader, error));
        } else if (kind == "fields") {
            std::vector<Field> fields;
            Status st = connection_.table_fields(arg1, fields);
            if (!st.is_ok()) return fail(b, "fields refused: " + st.to_string());
            std::vector<std::string> lines;
            for (const Field& f : fields)
                lines.push_back(f.name + " " + std::to_string(ado_type_code(f.type)) + " " +
                                std::to_string(defined_size(f.type, f.size)));
            compare(b, lines);
        } else if (kind == "memory") {
            // expected[0] is the name:type[:size] header and the later lines are rows. A row's
            // missing cells become Null and its extra cells are ignored.
            if (b.expected.empty()) return fail(b, "memory table without a header line");
            MemoryDriver::Table t;
            for (const std::string& field_text : split_csv(b.expected[0])) t.fields.push_back(memory_field(field_text));
            for (size_t i = 1; i < b.expected.size(); ++i) {
                auto cells = split_csv(b.expected[i]);
                Row row;
                for (size_t k = 0; k < t.fields.size(); ++k)
                    row.push_back(memory_value(k < cells.size() ? cells[k] : "", t.fields[k]));
                t.rows.push_back(std::move(row));
            }
            // A second memory block for the same database and table replaces the earlier table.
            memory_.driver.tables[{arg1, arg2}] = std::move(t);
        } else if (kind == "memory-dump") {
            auto it = memory_.driver.tables.find({arg1, arg2});
            if (it == memory_.driver.tables.end()) return fail(b, "no memory table " + arg1 + " " + arg2);
            // The table is read through a MemoryTable, so the dump has the same CSV shape as query
            // output.
            MemoryTable reader(it->second.fields, it->second.rows);
            std::string error;
            compare(b, read_all(reader, error));
        } else {
            fail(b, "unknown directive: " + b.header);
        }
    }

    std::string path_;
    bool round_trip_;
    engine::Connection connection_;
    // As a member, memory_ keeps the driver registered for every block, and it is destroyed before
    // connection_.
    ScopedMemoryDriver memory_;
    std::vector<SqlLogicFailure> failures_;
};

}  // namespace

std::vector<SqlLogicFailure> run_sql_logic_file(const std::string& path, bool round_trip) {
    // Each call makes a fresh Runner, so no database or memory table outlives one file.
    return Runner(path, round_trip).run();
}

}  // namespace tabulon::testing
