#pragma once
// The table model every codec, driver and the engine share: a list of typed fields, then rows of
// values pulled one at a time. A table never needs all its rows in memory at once.
//
// Field types are Jet's. Each type says how its values are held:
//
//   type                     value kind    meaning
//   Text, Memo, Guid         text          UTF-8; Guid as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
//   Byte, Integer, Long      integer
//   Single, Double           real
//   Currency, Decimal        real          (Currency rounded to four decimal places)
//   DateTime                 real          OLE automation day number: days since 1899-12-30,
//                                          the fraction is the time of day (Excel and Jet agree)
//   YesNo                    integer       0 is No; any other value is Yes (Jet writes -1)
//   Binary, OleObject        blob          raw bytes
//
// and any field may hold null.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/status.h"

namespace tabulon {

enum class FieldType : uint8_t {
    Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo,
    Binary, OleObject, Guid, Decimal,
};

// ADO DataTypeEnum code of a field type (adVarWChar 202, adLongVarWChar 203, ...).
int ado_type_code(FieldType type);
// Defined size ADO reports for a field of this type; Text reports its own length.
int defined_size(FieldType type, int text_length);
// Jet's English name of the type ("Text", "Long", "Date/Time", ...), for messages.
std::string_view type_name(FieldType type);
// True for the integer-kind types, the real-kind types and so on (see the table above).
bool holds_integer(FieldType type);
bool holds_real(FieldType type);
bool holds_text(FieldType type);
bool holds_blob(FieldType type);

struct Field {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 255;        // Text: length in characters (1..255); other types: ignored
    bool counter = false;  // an autonumber (identity) column
};

class Value {
public:
    enum class Kind : uint8_t { null, integer, real, text, blob };

    Value() = default;
    static Value null() { return Value(); }
    static Value integer(int64_t v) { Value x; x.kind_ = Kind::integer; x.i_ = v; return x; }
    static Value real(double v) { Value x; x.kind_ = Kind::real; x.d_ = v; return x; }
    static Value text(std::string v) {
        Value x; x.kind_ = Kind::text; x.s_ = std::move(v); return x;
    }
    static Value blob(std::string bytes) {
        Value x; x.kind_ = Kind::blob; x.s_ = std::move(bytes); return x;
    }

    // Makes this value the text given, reusing its own buffer (a row read again and again
    // allocates nothing for texts that fit).
    void set_text(std::string_view v) {
        kind_ = Kind::text;
        i_ = 0;
        d_ = 0;
        s_.assign(v.data(), v.size());
    }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::null; }
    int64_t as_integer() const { return i_; }
    double as_real() const { return d_; }
    const std::string& as_text() const { return s_; }   // text or blob bytes
    // The number this value holds, integer or real; 0 for others.
    double as_number() const { return kind_ == Kind::integer ? double(i_) : d_; }

    bool operator==(const Value& o) const {
        return kind_ == o.kind_ && i_ == o.i_ &&
               (kind_ != Kind::real || d_ == o.d_) && s_ == o.s_;
    }

private:
    Kind kind_ = Kind::null;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
};

using Row = std::vector<Value>;

// A table read one row at a time: the codecs' readers, the engine's query results.
class TableReader {
public:
    virtual ~TableReader() = default;
    virtual const std::vector<Field>& fields() const = 0;
    // Fills row with fields().size() values and sets has_row; at the end sets has_row to false.
    // A read error is returned as a Status naming the file and the problem.
    virtual Status next(Row& row, bool& has_row) = 0;
};

// A TableReader over rows held in memory, for tests and small tables.
class MemoryTable : public TableReader {
public:
    MemoryTable(std::vector<Field> fields, std::vector<Row> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        has_row = position_ < rows_.size();
        if (has_row) row = rows_[position_++];
        return Status::ok();
    }

private:
    std::vector<Field> fields_;
    std::vector<Row> rows_;
    size_t position_ = 0;
};

}  // namespace tabulon
