/*
 * Reads one command's arguments against its OptionSpec list into ParsedOptions. Flags go to a set,
 * valued options to lists of values, and everything else to the positionals. The option accessors
 * and the helpers for --encoding and comma lists read the parsed result afterwards.
 */
#include "cli/options.h"

#include <algorithm>

#include "formats/ascii_text.h"

namespace tabulon::cli {
namespace {

const OptionSpec* find_spec(const std::vector<OptionSpec>& specs, const std::string& name) {
    const auto it = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec& s) { return s.name == name; });
    return it == specs.end() ? nullptr : &*it;
}

// A bare "--" is not taken as an option because its size is 2. It falls to the positional branch,
// where it ends the options.
bool looks_like_option(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

}  // namespace

bool ParsedOptions::has(const std::string& name) const {
    return flags_.count(name) > 0 || values_.count(name) > 0;
}

std::string ParsedOptions::value(const std::string& name, const std::string& fallback) const {
    const auto it = values_.find(name);
    // For an option given more than once, the last value given wins.
    return it == values_.end() ? fallback : it->second.back();
}

const std::vector<std::string>& ParsedOptions::values(const std::string& name) const {
    // Kept as a static so the returned reference stays valid when the option is absent.
    static const std::vector<std::string> none;
    const auto it = values_.find(name);
    return it == values_.end() ? none : it->second;
}

Status parse_options(const std::vector<std::string>& args, size_t from,
                     const std::vector<OptionSpec>& specs, ParsedOptions& out) {
    // Clears anything left from an earlier parse into out.
    out = ParsedOptions();
    bool options_ended = false;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", every argument is positional, a second "--" included.
        if (options_ended || !looks_like_option(arg)) {
            if (!options_ended && arg == "--") options_ended = true;
            else out.positionals_.push_back(arg);
            continue;
        }
        const OptionSpec* option = find_spec(specs, arg);
        if (!option) return Status::invalid_argument("unknown option " + arg);
        const bool repeatable = option->kind == OptionSpec::Kind::repeated_value;
        // A repeated flag or single-value option is refused. For example, "--trim --trim" is
        // reported as given twice.
        if (out.has(arg) && !repeatable) return Status::invalid_argument(arg + " is given twice");
        if (option->kind == OptionSpec::Kind::flag) {
            out.flags_.insert(arg);
            continue;
        }
        if (i + 1 >= args.size()) return Status::invalid_argument(arg + " needs a value");
        // The next argument is taken as the value as it stands. For example, "--sheet --header"
        // gives the sheet "--header".
        const std::string& value = args[++i];
        if (value.empty() && !option->may_be_empty)
            return Status::invalid_argument(arg + " needs a value that is not empty");
        out.values_[arg].push_back(value);
    }
    return Status::ok();
}

Status text_encoding(const ParsedOptions& options, TextEncoding& out) {
    out = TextEncoding::gb18030;
    if (!options.has(kEncodingOption)) return Status::ok();
    const std::string value = options.value(kEncodingOption);
    // utf-8 means UTF-8 written with a byte-order mark. gb18030 leaves the default, and any other
    // value is refused.
    if (iequals(value, "utf-8")) out = TextEncoding::utf8_with_bom;
    else if (!iequals(value, "gb18030"))
        return Status::invalid_argument(std::string(kEncodingOption) + " is utf-8 or gb18030, not \"" +
                                        value + "\"");
    return Status::ok();
}

std::vector<std::string> split_list(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        // The substring runs to the next comma, or to the end on the last item. "A,,B" gives "A",
        // "", "B", and "" gives one empty item.
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace tabulon::cli
