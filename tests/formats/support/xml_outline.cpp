/*
 * Prints an XML document as an indented outline by giving all of it, marked as the last chunk, to
 * the streaming parser with a handler that writes one line per element. Text is buffered and
 * written only when the next tag starts or ends, so consecutive text callbacks become one line,
 * indented one level below its element. A parse failure returns the status text instead.
 */
#include "formats/support/xml_outline.h"

#include <map>

#include "formats/xlsx/xml_stream.h"

namespace tabulon::testing {
namespace {

class Outliner : public xlsx::XmlHandler {
public:
    void start(std::string_view name, const char** attributes) override {
        flush_text();
        std::map<std::string, std::string> sorted;
        // Attributes come as a null-terminated run of name/value pairs, and a null array gives
        // none; the map sorts them by local name, so a local name given twice keeps the last
        // value.
        for (const char** a = attributes; a && *a; a += 2) sorted[std::string(xlsx::local_name(a[0]))] = a[1];
        out += std::string(2 * depth_, ' ') + std::string(name);
        for (const auto& [key, value] : sorted) out += " " + key + "=\"" + value + "\"";
        out += "\n";
        ++depth_;
    }
    void end(std::string_view) override {
        flush_text();
        --depth_;
    }
    void text(std::string_view chars) override { text_ += chars; }

    std::string out;

private:
    void flush_text() {
        if (!text_.empty()) out += std::string(2 * depth_, ' ') + "text \"" + text_ + "\"\n";
        text_.clear();
    }
    size_t depth_ = 0;
    std::string text_;
};

}  // namespace

std::string xml_outline(const std::string& xml) {
    Outliner outliner;
    xlsx::XmlStream stream(outliner, "test document");
    const Status parsed = stream.feed(xml.data(), xml.size(), true);
    if (!parsed.is_ok()) return "error: " + parsed.to_string();
    return outliner.out;
}

}  // namespace tabulon::testing
