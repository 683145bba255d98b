// The option reader every file-to-file command uses: what it accepts, and that each refusal
// names the option at fault.
#include <gtest/gtest.h>

#include "cli/options.h"

namespace tabulon::cli {
namespace {

using Kind = OptionSpec::Kind;

// "--flag" gives only a name; the test below shows it is then read as present or absent. The false
// on "--needed" makes an empty value a refusal, while "--value" takes "" as given.
const std::vector<OptionSpec> kSpecs{
    {"--flag"}, {"--value", Kind::value}, {"--needed", Kind::value, false}, {"--column", Kind::repeated_value}};

TEST(Options, ReadsFlagsValuesRepeatsAndPositionalsInAnyOrder) {
    ParsedOptions o;
    // Parsing starts at index 1, skipping the command word. "--flag2" after "--column" is taken as
    // that option's value. Every word after "--" is positional, even "--c" and "-".
    ASSERT_TRUE(parse_options({"cmd", "a", "--column", "x", "--flag", "b", "--value", "", "--column", "--flag2",
                               "--", "--c", "-"},
                              1, kSpecs, o)
                    .is_ok());
    EXPECT_TRUE(o.has("--flag"));
    EXPECT_TRUE(o.has("--value"));
    EXPECT_EQ(o.value("--value", "fallback"), "") << "given empty, so not the fallback";
    EXPECT_FALSE(o.has("--needed"));
    EXPECT_EQ(o.value("--needed", "fallback"), "fallback");
    EXPECT_EQ(o.values("--column"), (std::vector<std::string>{"x", "--flag2"})) << "a value may look like an option";
    EXPECT_EQ(o.positionals(), (std::vector<std::string>{"a", "b", "--c", "-"})) << "after --, names only";
}

TEST(Options, RefusalsNameTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--colour"}, "unknown option --colour"},
        {{"--value"}, "--value needs a value"},
        {{"a", "--needed", ""}, "--needed needs a value that is not empty"},
        {{"--flag", "--flag"}, "--flag is given twice"},
        {{"--value", "1", "--value", "2"}, "--value is given twice"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"cmd"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ParsedOptions o;
        // Every refusal comes back as invalid_argument with the exact message, which names the
        // option at fault.
        const Status st = parse_options(args, 1, kSpecs, o);
        EXPECT_EQ(st.code(), Status::Code::invalid_argument) << c.message;
        EXPECT_EQ(st.message(), c.message);
    }
}

}  // namespace
}  // namespace tabulon::cli
