#include "engine/drivers/text_driver.h"

#include "engine/statement_pulse.h"
#include "engine/stop_request.h"
#include "formats/byte_source.h"
#include "formats/encoding.h"
#include "formats/read_ahead.h"

#include "engine/drivers/folder_path.h"
#include "formats/text/text_layout.h"
#include "formats/text/text_reader.h"
#include "formats/text/text_writer.h"

namespace tabulon {
namespace {

// A file's bytes with the running statement's pulse on every read: the reader scans the whole
// file twice before the first row is copied. (Reads on the read-ahead thread give no pulse;
// the statement's own steps give it then.) A stop request ends the scans at the next read.
class PulsingBytes : public ByteSource {
public:
    explicit PulsingBytes(std::unique_ptr<ByteSource> bytes) : bytes_(std::move(bytes)) {}
    const std::string& name() const override { return bytes_->name(); }
    uint64_t size() const override { return bytes_->size(); }
    Status read(uint64_t offset, size_t n, std::string& out) override {
        engine::statement_pulse();
        if (engine::stop_requested()) return engine::stopped_status();
        return bytes_->read(offset, n, out);
    }

private:
    std::unique_ptr<ByteSource> bytes_;
};

class TextDriver : public Driver {
public:
    bool serves(const std::string& kind) const override {
        static const char* const kinds[] = {"Text", nullptr};
        return kind_is(kind, kinds);
    }

    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override {
        TextLayout layout;
        TABULON_RETURN_IF_ERROR(layout_for_file(db.database(), table, layout));
        std::unique_ptr<ByteSource> bytes;
        TABULON_RETURN_IF_ERROR(open_file_source(folder_file(db.database(), table), bytes));
        std::unique_ptr<TableReader> rows;
        TABULON_RETURN_IF_ERROR(
            open_delimited_text(std::make_unique<PulsingBytes>(std::move(bytes)), layout, rows));
        // The rows are parsed on a second thread while the statement stores them.
        out = read_ahead(std::move(rows));
        return Status::ok();
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        TextLayout layout;
        TABULON_RETURN_IF_ERROR(layout_for_file(db.database(), table, layout));
        TextWriteOptions options;
        options.header = layout.header;
        options.delimiter = layout.delimiter;
        // A section asking for UTF-8 (CharacterSet=65001) gets it, with a byte-order mark so it
        // reads back as UTF-8 everywhere; every other character set is written as GB18030.
        if (layout.encoding == kUtf8) options.encoding = TextEncoding::utf8_with_bom;
        const std::string path = folder_file(db.database(), table);
        // The rows are read here, where the statement runs, and formatted and written on a
        // second thread.
        return write_behind(rows, [&](TableReader& queued) {
            return write_delimited_text_file(path, queued, options);
        });
    }

    Status list_tables(const std::string&, std::vector<std::string>&) override {
        return Status::unsupported("the Text driver lists no tables");
    }
};

}  // namespace

Driver* text_driver() {
    static TextDriver driver;
    return &driver;
}

}  // namespace tabulon
