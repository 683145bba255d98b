#pragma once
// The command line of one tabulon-cli command, read against the options that command takes:
// flags ("--header"), options with a value ("--key1 COL"), options whose value may be given
// more than once ("--column A --column B"), and the positional arguments. "--" ends the options,
// so a file whose name starts with "--" can still be named.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/encoding.h"
#include "formats/status.h"

namespace tabulon::cli {

struct OptionSpec {
    enum class Kind { flag, value, repeated_value };
    std::string name;  // with its dashes: "--key1"
    Kind kind = Kind::flag;
    bool may_be_empty = true;  // false: an empty value ("") is refused, naming the option
};

class ParsedOptions {
public:
    bool has(const std::string& name) const;
    // The option's value; fallback when it was not given.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    // Every value of a repeated option, in the order given.
    const std::vector<std::string>& values(const std::string& name) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

private:
    friend Status parse_options(const std::vector<std::string>&, size_t,
                                const std::vector<OptionSpec>&, ParsedOptions&);
    std::set<std::string> flags_;
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<std::string> positionals_;
};

// Reads args[from...]. Not ok (invalid_argument) with a message naming the option at fault: an
// option the command does not take, a value missing or empty where one is needed, an option
// given twice that is not a repeated one.
Status parse_options(const std::vector<std::string>& args, size_t from,
                     const std::vector<OptionSpec>& specs, ParsedOptions& out);

// "--encoding utf-8|gb18030" (letter case ignored): how a csv or txt TARGET is written, GB18030
// when it is not given. Every command that writes such a file takes it.
inline constexpr const char* kEncodingOption = "--encoding";
Status text_encoding(const ParsedOptions& options, TextEncoding& out);

// A comma-separated list ("表一.F1,表二.F3") split at every comma; empty items are kept, for the
// caller to refuse.
std::vector<std::string> split_list(const std::string& list);

}  // namespace tabulon::cli
