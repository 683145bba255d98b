/*
 * Decides, for each cellXfs style index of a styles part, whether that style shows dates.
 * StylesHandler collects the custom numFmt codes by id and, in order, the numFmtId of each xf
 * inside cellXfs. read_date_styles then maps each xf to a flag, testing a custom code with
 * is_date_format_code and otherwise the built-in id with is_builtin_date_format.
 */
#include "formats/xlsx/styles.h"

#include <cstdlib>
#include <map>

#include "formats/xlsx/xml_stream.h"

namespace tabulon::xlsx {
namespace {

bool is_date_letter(char c) {
    switch (c) {
        case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
        case 'h': case 'H': case 's': case 'S':
            return true;
        default:
            return false;
    }
}

// True only when the bracket holds one of h, m or s repeated with the same case throughout: "hh"
// and "mmm" count, while "Red", "$-409" and "Hh" do not.
bool is_elapsed_time(std::string_view bracket) {
    if (bracket.empty()) return false;
    for (char c : bracket)
        if (c != bracket[0]) return false;
    return bracket[0] == 'h' || bracket[0] == 'H' || bracket[0] == 'm' || bracket[0] == 'M' ||
           bracket[0] == 's' || bracket[0] == 'S';
}

class StylesHandler : public XmlHandler {
public:
    std::map<int, std::string> custom_formats;
    std::vector<int> xf_formats;

    void start(std::string_view name, const char** attributes) override {
        if (name == "numFmt") {
            const char* id = attribute(attributes, "numFmtId");
            const char* code = attribute(attributes, "formatCode");
            // A later numFmt with the same id replaces the earlier one, and atoi turns an
            // unparsable id into 0.
            if (id && code) custom_formats[std::atoi(id)] = code;
        } else if (name == "cellXfs") {
            in_cell_xfs_ = true;
        } else if (name == "xf" && in_cell_xfs_) {
            const char* id = attribute(attributes, "numFmtId");
            // An xf with no numFmtId gets format 0, which is not a date format.
            xf_formats.push_back(id ? std::atoi(id) : 0);
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") in_cell_xfs_ = false;
    }

private:
    bool in_cell_xfs_ = false;
};

}  // namespace

bool is_builtin_date_format(int id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
           (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code) {
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Quoted text is skipped whole, and an unterminated quote means no date.
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // an escaped character, a space the width of one, a fill character
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            if (is_elapsed_time(code.substr(i + 1, close - i - 1))) return true;
            i = close;
        } else if (c == ';') {
            return false;  // the first section decides
        } else if (is_date_letter(c)) {
            return true;
        }
    }
    return false;
}

Status read_date_styles(const ZipPackage& package, const std::string& part,
                        std::vector<bool>& xf_is_date) {
    StylesHandler handler;
    TABULON_RETURN_IF_ERROR(parse_part(package, part, handler));
    xf_is_date.assign(handler.xf_formats.size(), false);
    for (size_t i = 0; i < handler.xf_formats.size(); ++i) {
        const int id = handler.xf_formats[i];
        auto custom = handler.custom_formats.find(id);
        // A custom code with the same id takes precedence over that id's built-in meaning.
        xf_is_date[i] = custom != handler.custom_formats.end()
                            ? is_date_format_code(custom->second)
                            : is_builtin_date_format(id);
    }
    return Status::ok();
}

}  // namespace tabulon::xlsx
