/*
 * Writes a table's rows as delimited text into a ByteSink. Each row becomes one line in a string
 * buffer, its values formatted by append_value after the column type, and the buffer goes to the
 * sink whenever it reaches 1 MB and once at the end. One Transcoder, opened from UTF-8 to the
 * file's encoding, converts every quoted text. write_delimited_text_file wraps this in an
 * AtomicFile that is committed only after all rows were written.
 */
#include "formats/text/text_writer.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "formats/encoding.h"
#include "formats/ole_date.h"

namespace tabulon {
namespace {

constexpr size_t kFlushAt = 1u << 20;

Status append_quoted(std::string& line, const std::string& text, Transcoder& to_file) {
    line.push_back('"');
    // Quotes are doubled only from start, after the opening quote, and in the converted bytes: a"b
    // becomes "a""b".
    const size_t start = line.size();
    size_t consumed = 0;
    TABULON_RETURN_IF_ERROR(to_file.convert(text, line, true, consumed, true));
    for (size_t i = start; i < line.size(); ++i)
        if (line[i] == '"') line.insert(i++, 1, '"');
    line.push_back('"');
    return Status::ok();
}

void append_number(std::string& line, double d, FieldType type) {
    // Infinities and NaN leave the field empty.
    if (!std::isfinite(d)) return;
    char buf[64];
    // A Single goes through float so its shortest form is the float's: a Single 0.1 held as the
    // double 0.10000000149011612 is written 0.1.
    auto r = type == FieldType::Single ? std::to_chars(buf, buf + sizeof buf, float(d))
                                       : std::to_chars(buf, buf + sizeof buf, d);
    line.append(buf, r.ptr);
}

void append_integer(std::string& line, int64_t n) {
    // 24 bytes hold any int64, at most 20 characters with the sign.
    char buf[24];
    line.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

Status append_value(std::string& line, const Value& v, FieldType type, Transcoder& to_file) {
    switch (v.kind()) {
    case Value::Kind::text:
        return append_quoted(line, v.as_text(), to_file);
    case Value::Kind::integer:
        // Any nonzero value is True.
        if (type == FieldType::YesNo) line += v.as_integer() ? "True" : "False";
        else if (type == FieldType::DateTime) line += iso_date_text(double(v.as_integer()));
        else append_integer(line, v.as_integer());
        break;
    case Value::Kind::real:
        if (type == FieldType::DateTime) line += iso_date_text(v.as_real());
        else if (type == FieldType::YesNo) line += v.as_real() != 0 ? "True" : "False";
        else append_number(line, v.as_real(), type);
        break;
    case Value::Kind::blob:
    case Value::Kind::null:
        break;
    }
    return Status::ok();
}

}  // namespace

Status write_delimited_text(TableReader& rows, const TextWriteOptions& options, ByteSink& sink) {
    // Only utf8_with_bom writes UTF-8; any other choice converts to kWriteEncoding, the delimiter
    // included.
    const bool utf8 = options.encoding == TextEncoding::utf8_with_bom;
    Transcoder to_file;
    TABULON_RETURN_IF_ERROR(to_file.open(kUtf8, utf8 ? kUtf8 : kWriteEncoding));
    const std::string delimiter = utf8 ? options.delimiter : encode_for_writing(options.delimiter);
    const auto& fields = rows.fields();
    std::string out = utf8 ? "\xEF\xBB\xBF" : "";
    if (options.header) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) out += delimiter;
            TABULON_RETURN_IF_ERROR(append_quoted(out, fields[i].name, to_file));
        }
        out += "\r\n";
    }
    Row row;
    for (;;) {
        bool has = false;
        TABULON_RETURN_IF_ERROR(rows.next(row, has));
        if (!has) break;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) out += delimiter;
            // A row shorter than the columns leaves its last fields empty; values beyond the
            // columns are not written.
            if (i < row.size()) TABULON_RETURN_IF_ERROR(append_value(out, row[i], fields[i].type, to_file));
        }
        out += "\r\n";
        if (out.size() >= kFlushAt) {
            TABULON_RETURN_IF_ERROR(sink.write(out));
            out.clear();
        }
    }
    // Writes what is left, even when it is empty.
    return sink.write(out);
}

Status write_delimited_text_file(const std::string& path, TableReader& rows,
                                 const TextWriteOptions& options) {
    AtomicFile file;
    TABULON_RETURN_IF_ERROR(file.create(path));
    Status s = write_delimited_text(rows, options, file);
    if (!s) return s;   // file's destructor removes the partial copy
    return file.commit();
}

}  // namespace tabulon
