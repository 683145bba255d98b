#include "engine/drivers/text_driver.h"

#include "engine/drivers/folder_path.h"
#include "formats/text/text_layout.h"
#include "formats/text/text_reader.h"
#include "formats/text/text_writer.h"

namespace tabulon {
namespace {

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
        return open_delimited_text_file(folder_file(db.database(), table), layout, out);
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        TextLayout layout;
        TABULON_RETURN_IF_ERROR(layout_for_file(db.database(), table, layout));
        TextWriteOptions options;
        options.header = layout.header;
        options.delimiter = layout.delimiter;
        const std::string path = folder_file(db.database(), table);
        return write_delimited_text_file(path, rows, options);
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
