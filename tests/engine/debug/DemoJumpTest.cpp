/*
 * Checks the pure calculations behind the demo jump with tables of inputs: parsing a typed time,
 * turning it into a target update, and listing the markers ahead with the time that remains. No
 * application is needed, and the cases don't depend on each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/debug/DemoJump.h"

namespace Orvel::Test {
namespace {

TEST(DemoJumpTest, TimeTexts) {
    struct Case {
        const char* text;
        std::int64_t seconds;
    };
    // Parts are combined from left to right, times 60 at each step, and empty parts are skipped:
    // 1::2 is read like 1:2 and gives 62, not 3602. Signs apply to their own part, so 1:-30 is 60
    // - 30. Reading stops at the first character that doesn't fit, and a huge number is held at 2
    // to the power of 40.
    const Case cases[] = {
        {"1:30", 90}, {"2:00:05", 7205}, {"45", 45},     {"", 0},
        {"::5", 5},   {"1::2", 62},      {"abc", 0},     {"10x", 10},
        {" 7", 7},    {"-5", -5},        {"1:-30", 30},  {"600:00:00", 2160000},
        {":::", 0},   {"0:10", 10},      {"+2:+3", 123}, {"99999999999999999999999", std::int64_t{1} << 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoJump::ParseSeconds(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(DemoJumpTest, TargetsStayInsideTheDemo) {
    struct Case {
        const char* text;
        std::int32_t demoLength;
        std::int32_t frameTime;
        std::int32_t target;
    };
    // The time plus one second is converted to updates and taken from the length: for 1:30, 30000
    // - 91000 / 10 = 20900. For -1 the sum is 0, which gives the end exactly, without clamping.
    const Case cases[] = {
        {"1:30", 30000, 10, 20900},  {"", 30000, 10, 29900}, // one second before the end
        {"abc", 30000, 10, 29900},                           // like an empty text
        {"600:00:00", 30000, 10, 0},                         // 2,160,001,000 ms passes 32 bits; clamped to the start
        {"-100", 30000, 10, 30000},                          // would lie beyond the end, where fast-forward never ends
        {"-1", 30000, 10, 30000},    {"0", 30000, 0, 29000}, // a zero frame time counts as 1 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoJump::TargetForTime(c.text, c.demoLength, c.frameTime), c.target) << '"' << c.text << '"';
}

TEST(DemoJumpTest, MarkersAheadWithTheirClockTimes) {
    const std::vector<DemoMarker> markers = {
        {"Start", 0}, {"Now", 500}, {"Shop opens", 1000}, {"Rush", 12345}, {"End", 30000}};
    // Markers at or before update 500 are left out. The clock shows the time left: 29000 updates
    // at 10 ms are 290 s, or 4:50, and 17655 updates are 176.55 s, rounded down to 2:56.
    const std::vector<DemoMarkerEntry> entries = DemoJump::ListMarkers(markers, 500, 30000, 10);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, u"Shop opens (00:04:50)");
    EXPECT_EQ(entries[0].updateCount, 1000);
    EXPECT_EQ(entries[1].text, u"Rush (00:02:56)");
    EXPECT_EQ(entries[2].text, u"End (00:00:00)") << "a marker at the last update";
    EXPECT_TRUE(DemoJump::ListMarkers(markers, 30000, 30000, 10).empty());
}

} // namespace
} // namespace Orvel::Test
