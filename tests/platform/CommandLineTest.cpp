/*
 * Checks that joining arguments into one command line and splitting it again gives back the same
 * arguments.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

// The program name is quoted even without spaces; other arguments only if they are empty or hold a
// space or a quote. Backslashes are doubled just before the closing quote, which they would
// otherwise escape.
TEST(CommandLine, JoinQuotesWhatNeedsItAndSplitGivesItBack) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"/opt/orvel/orvel"}, "\"/opt/orvel/orvel\""},
        {{"/opt/my game/orvel", "-record"}, "\"/opt/my game/orvel\" -record"},
        {{"orvel", "-demofile", "my demo.dmo"}, "\"orvel\" -demofile \"my demo.dmo\""},
        {{"orvel", "-changedir", "C:\\games\\"}, "\"orvel\" -changedir C:\\games\\"},
        {{"orvel", "a\"b", ""}, "\"orvel\" \"a\\\"b\" \"\""},
        {{"orvel", "end\\ \\"}, "\"orvel\" \"end\\ \\\\\""},
    };
    for (const auto& c : cases) {
        const std::string line = CommandLine::Join(c.argv);
        EXPECT_EQ(line, c.line);
        const std::vector<std::string> back = CommandLine::Split(line);
        EXPECT_EQ(back, std::vector<std::string>(c.argv.begin(), c.argv.end())) << line;
    }
}

} // namespace
} // namespace Orvel::Test
