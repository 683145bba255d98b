/*
 * Builds reproducible random rows for round-trip tests. random_row seeds a fresh generator from
 * the shape's seed and the row index, so any row can be rebuilt alone, and it draws one value per
 * field in field order. random_text and random_bytes supply the text and binary contents.
 */
#include "formats/support/random_table.h"

#include <cmath>
#include <random>

namespace tabulon::testing {
namespace {

// Chinese, accented and ASCII words, with quotes, a tab, a line break and one character outside
// the BMP.
const char* const kWords[] = {"表", "一", "中", "文", "数据", "结果", "编码", "abc", "XYZ", " ",
                              "é", "ü", "0", "9", "-", "'", "\"", "\t", "\n", "ß", "Ω", "😀"};

std::string random_text(std::mt19937_64& rng, size_t max_chars) {
    std::uniform_int_distribution<size_t> len(0, max_chars);
    const size_t want = len(rng);
    std::string out;
    size_t chars = 0;
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    // One text in three holds printable ASCII only.
    const bool only_ascii = rng() % 3 == 0;
    while (chars < want) {
        if (only_ascii || rng() % 2) {
            out += char(ascii(rng));
            ++chars;
        } else {
            const std::string w = kWords[pick(rng)];
            size_t units = 0;
            // Counts UTF-16 units: each byte that is not a continuation byte counts one, and a
            // four-byte lead counts two, so "数据" counts 2 and "😀" counts 2.
            for (unsigned char c : w) units += (c & 0xC0) != 0x80 ? ((c >= 0xF0) ? 2 : 1) : 0;
            // A word that would pass the drawn length ends the text, so a text can be shorter than
            // drawn but never longer.
            if (chars + units > want) break;
            out += w;
            chars += units;
        }
    }
    return out;
}

std::string random_bytes(std::mt19937_64& rng, size_t max) {
    std::uniform_int_distribution<size_t> len(0, max);
    std::string out(len(rng), '\0');
    for (char& c : out) c = char(rng());
    return out;
}

}  // namespace

std::vector<Field> every_type_fields() {
    return {
        {"文本", FieldType::Text, 40},   {"备注", FieldType::Memo},       {"b", FieldType::Byte},
        {"i", FieldType::Integer},       {"长整型", FieldType::Long},     {"s", FieldType::Single},
        {"d", FieldType::Double},        {"货币", FieldType::Currency},   {"日期", FieldType::DateTime},
        {"是否", FieldType::YesNo},      {"bin", FieldType::Binary},      {"ole", FieldType::OleObject},
        {"guid", FieldType::Guid},       {"dec", FieldType::Decimal},
    };
}

Row random_row(const RandomTableShape& shape, size_t index) {
    std::mt19937_64 rng(shape.seed * 0x9E3779B97F4A7C15ull + index);
    Row row;
    for (const Field& f : shape.fields) {
        // The null draw comes before each value that is not Yes/No, so adding or reordering fields
        // changes every later draw in the row; Yes/No fields are never null.
        if (f.type != FieldType::YesNo && int(rng() % 100) < shape.null_percent) {
            row.push_back(Value());
            continue;
        }
        switch (f.type) {
        case FieldType::Text: row.push_back(Value::text(random_text(rng, size_t(f.size)))); break;
        case FieldType::Memo: {
            const size_t max = rng() % 8 == 0 ? shape.max_memo : 80;
            row.push_back(Value::text(random_text(rng, max)));
            break;
        }
        case FieldType::Byte: row.push_back(Value::integer(int64_t(rng() % 256))); break;
        case FieldType::Integer: row.push_back(Value::integer(int16_t(rng()))); break;
        case FieldType::Long: row.push_back(Value::integer(int32_t(rng()))); break;
        case FieldType::Single: row.push_back(Value::real(float(int32_t(rng()) / 1024.0))); break;
        case FieldType::Double:
            // A 53-bit signed mantissa scaled by 2^-60 up to 2^19, so every value is an exact
            // double.
            row.push_back(Value::real(std::ldexp(double(int64_t(rng()) >> 11), int(rng() % 80) - 60)));
            break;
        case FieldType::Currency:
            // Steps of 1/10000 from -1e11 up to just under 1e11.
            row.push_back(Value::real(double(int64_t(rng() % 2000000000000000ull) - 1000000000000000ll) / 10000.0));
            break;
        case FieldType::DateTime: {
            // Days from year 100 to 9999, some before 1900; whole seconds.
            const int64_t day = int64_t(rng() % 3000000) - 657434 + 1;
            const double fraction = double(rng() % 86400) / 86400.0;
            // A negative day takes its time by subtraction: day -1 with fraction 0.25 gives -1.25,
            // which ole_date_parts reads back as day -1 and 21600 seconds.
            row.push_back(Value::real(day >= 0 ? day + fraction : day - fraction));
            break;
        }
        // Yes is stored as -1 and No as 0.
        case FieldType::YesNo: row.push_back(Value::integer(rng() % 2 ? -1 : 0)); break;
        case FieldType::Binary: row.push_back(Value::blob(random_bytes(rng, 255))); break;
        case FieldType::OleObject:
            row.push_back(Value::blob(random_bytes(rng, rng() % 8 == 0 ? shape.max_ole : 100)));
            break;
        case FieldType::Guid: {
            static const char* hex = "0123456789ABCDEF";
            std::string g = "{";
            for (int i = 0; i < 32; ++i) {
                if (i == 8 || i == 12 || i == 16 || i == 20) g += '-';
                g += hex[rng() % 16];
            }
            row.push_back(Value::text(g + "}"));
            break;
        }
        case FieldType::Decimal:
            // Millionths from -1e6 up to just under 1e6.
            row.push_back(Value::real(double(int64_t(rng() % 2000000000000ull) - 1000000000000ll) / 1e6));
            break;
        }
    }
    return row;
}

}  // namespace tabulon::testing
