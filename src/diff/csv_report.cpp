/*
 * Writes the differences as CSV through a ReportWriter. open writes a header of change, key names,
 * column, old value and new value. Each removed or added record becomes one line with its keys and
 * three empty cells, and each changed record one line per changed column, keyed by the new
 * version. Every field is transcoded and quoted into an in-memory buffer that is flushed in large
 * pieces; finish writes the rest and commits the AtomicFile that open created.
 */
#include "diff/csv_report.h"

#include "diff/record_key.h"
#include "formats/byte_source.h"
#include "formats/encoding.h"

namespace tabulon::diff {
namespace {

// The buffer is written out once a line takes it to 1 MiB (1u << 20 = 1048576 bytes) or more.
constexpr size_t kFlushAt = 1u << 20;

class CsvReport : public ReportWriter {
public:
    explicit CsvReport(const ReportContext& context) : context_(context) {}

    Status open(const std::string& target) {
        const bool utf8 = context_.text_encoding == TextEncoding::utf8_with_bom;
        // Fields arrive as UTF-8; they stay UTF-8 only when the context asks for UTF-8 with a
        // byte-order mark, and otherwise become kWriteEncoding.
        TABULON_RETURN_IF_ERROR(to_file_.open(kUtf8, utf8 ? kUtf8 : kWriteEncoding));
        TABULON_RETURN_IF_ERROR(file_.create(target, true));
        // The byte-order mark is put in the buffer before the header line, so it leads the file.
        if (utf8) buffer_ = "\xEF\xBB\xBF";
        std::vector<std::string> header{"变化"};
        header.insert(header.end(), context_.plan.key_names.begin(), context_.plan.key_names.end());
        for (const char* name : {"列", "原值", "新值"}) header.push_back(name);
        return line(header);
    }

    Status removed(const Row& old_row) override {
        return line(record_fields(kRemovedText, old_row, context_.old_fields, context_.plan.old_keys));
    }
    Status added(const Row& new_row) override {
        return line(record_fields(kAddedText, new_row, context_.new_fields, context_.plan.new_keys));
    }
    Status changed(const Row& old_row, const Row& new_row, const std::vector<size_t>& changed) override {
        // i indexes plan.compared, not the row; e.g. changed {0, 2} writes two lines, each
        // repeating the new version's keys.
        for (size_t i : changed) {
            const ComparedColumn& col = context_.plan.compared[i];
            std::vector<std::string> f = key_fields(kChangedText, new_row, context_.new_fields,
                                                    context_.plan.new_keys);
            f.push_back(col.name);
            f.push_back(cell_text(old_row[col.old_index], context_.old_fields[col.old_index]));
            f.push_back(cell_text(new_row[col.new_index], context_.new_fields[col.new_index]));
            TABULON_RETURN_IF_ERROR(line(f));
        }
        return Status::ok();
    }
    // Repeated keys are no difference of a record; the count and the xlsx report list them.
    Status repeated(Version, const Row&) override { return Status::ok(); }

    Status finish(const DiffCounts&) override {
        // The last partial buffer is written before commit, so no line stays in memory.
        TABULON_RETURN_IF_ERROR(flush());
        return file_.commit();
    }

private:
    static std::vector<std::string> key_fields(const char* change, const Row& row,
                                               const std::vector<Field>& fields,
                                               const std::vector<size_t>& keys) {
        std::vector<std::string> f{change};
        for (size_t k : keys) f.push_back(cell_text(row[k], fields[k]));
        return f;
    }
    static std::vector<std::string> record_fields(const char* change, const Row& row,
                                           const std::vector<Field>& fields,
                                           const std::vector<size_t>& keys) {
        std::vector<std::string> f = key_fields(change, row, fields, keys);
        // Three empty cells pad a removed or added line to the header's width: column, old value
        // and new value.
        f.resize(f.size() + 3);
        return f;
    }

    Status line(const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) buffer_.push_back(',');
            buffer_.push_back('"');
            const size_t start = buffer_.size();
            size_t consumed = 0;
            TABULON_RETURN_IF_ERROR(to_file_.convert(fields[i], buffer_, true, consumed, true));
            // Quotes are doubled only in the bytes just converted, and j steps past each inserted
            // quote; e.g. a"b is written as "a""b".
            for (size_t j = start; j < buffer_.size(); ++j)
                if (buffer_[j] == '"') buffer_.insert(j++, 1, '"');
            buffer_.push_back('"');
        }
        buffer_ += "\r\n";
        return buffer_.size() >= kFlushAt ? flush() : Status::ok();
    }
    Status flush() {
        TABULON_RETURN_IF_ERROR(file_.write(buffer_));
        buffer_.clear();
        return Status::ok();
    }

    const ReportContext& context_;
    Transcoder to_file_;
    AtomicFile file_;
    std::string buffer_;
};

}  // namespace

Status open_csv_report(const std::string& target, const ReportContext& context,
                       std::unique_ptr<ReportWriter>& out) {
    auto report = std::make_unique<CsvReport>(context);
    // When open fails the report is discarded and out keeps its earlier value.
    TABULON_RETURN_IF_ERROR(report->open(target));
    out = std::move(report);
    return Status::ok();
}

}  // namespace tabulon::diff
