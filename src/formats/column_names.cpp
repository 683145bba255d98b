/*
 * Turns header cell texts into unique column names and numbers the columns that have none.
 * jet_field_name maps and trims one text, and cut_characters limits its length in UTF-8
 * characters. header_column_names takes each result into one TakenNames set and holds back empty
 * or repeated names until every header name is taken. TakenNames folds names with ascii_lower, so
 * "Name" and "NAME" collide.
 */
#include "formats/column_names.h"

#include "formats/ascii_text.h"


namespace tabulon {
namespace {

constexpr size_t kMaxNameCharacters = 64;

// Cuts UTF-8 text after `limit` characters, never inside a character.
std::string cut_characters(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte not of the form 10xxxxxx starts a character, and the cut falls where character
        // limit+1 starts. With limit 2, "aéb" gives "aé": the count reaches 2 at 'b', so substr(0,
        // 3) keeps both bytes of é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit)
            return text.substr(0, i);
    }
    return text;
}

std::string jet_field_name(const std::string& text) {
    std::string name;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return name;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '.': c = '#'; break;
            case '!': case '`': c = '_'; break;
            case '[': c = '('; break;
            case ']': c = ')'; break;
            default: break;
        }
        if (static_cast<unsigned char>(c) >= 0x20) name += c;  // control characters dropped
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Trailing blanks go before the cut, so a text of blanks alone ends up empty and its column
    // gets an F-number.
    return cut_characters(name, kMaxNameCharacters);
}

}  // namespace

std::vector<std::string> numbered_column_names(size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(i + 1));
    return names;
}

std::vector<std::string> header_column_names(
    const std::vector<std::optional<std::string>>& texts) {
    std::vector<std::string> names(texts.size());
    TakenNames taken;
    std::vector<size_t> unnamed;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]) names[i] = jet_field_name(*texts[i]);
        if (names[i].empty() || !taken.take(names[i])) unnamed.push_back(i);
    }
    // F-numbers are given after all header names are known, so a header "F3" keeps its name
    // and the empty third column becomes F3_2.
    for (size_t i : unnamed) names[i] = taken.take_unique("F" + std::to_string(i + 1));
    return names;
}

bool TakenNames::take(const std::string& name) { return folded_.insert(ascii_lower(name)).second; }

std::string TakenNames::take_unique(const std::string& name) {
    std::string candidate = name;
    // With "F3" taken the result is "F3_2", or "F3_3" when "f3_2" is taken as well.
    for (int suffix = 2; !take(candidate); ++suffix) candidate = name + "_" + std::to_string(suffix);
    return candidate;
}

}  // namespace tabulon
