#include "engine/app/CommandLineTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Orvel::Test {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

Options SplitAll(std::string_view text) {
    Options options;
    CommandLineTokenizer::Split(
        text, [&](const std::string& name, const std::string& value) { options.emplace_back(name, value); });
    return options;
}

TEST(CommandLineTokenizerTest, SplitsTokensIntoNamesAndValues) {
    struct Case {
        const char* text;
        Options expected;
    };
    const Case cases[] = {
        {"-record", {{"-record", ""}}},
        {"-play -demofile=a.dmo", {{"-play", ""}, {"-demofile", "a.dmo"}}},
        // A quoted value keeps its blank and loses its quotes.
        {"-demofile=\"my demo.dmo\" -play", {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
        // A whole quoted token, as the platform's joiner writes an argument with a blank.
        {"\"-changedir=/a b/c\"", {{"-changedir", "/a b/c"}}},
        // Later "=" are dropped, also inside quotes.
        {"-x=a=b \"-y=c=d\"", {{"-x", "ab"}, {"-y", "cd"}}},
        // The empty value, repeated blanks and a trailing blank.
        {"-recnum=  -crash ", {{"-recnum", ""}, {"-crash", ""}}},
        // A token without a name is passed over.
        {"=5 -play", {{"-play", ""}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitAll(c.text), c.expected) << c.text;
}

TEST(CommandLineTokenizerTest, OptionsFollowTheProgramPath) {
    struct Case {
        const char* line;
        std::optional<std::string> options;
    };
    const Case cases[] = {
        {"\"/opt/orvel/orvel\" -play", "-play"},
        {"\"/opt/my games/orvel\" -record -recnum=3", "-record -recnum=3"},
        {"orvel -screensaver", "-screensaver"},
        {"orvel", std::nullopt},
        {"\"/opt/orvel/orvel\"", std::nullopt},
        // An unclosed quote reads no options.
        {"\"/opt/orvel/orvel -play", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineTokenizer::OptionsText(c.line), c.options) << c.line;
}

} // namespace
} // namespace Orvel::Test
