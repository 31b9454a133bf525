/*
 * Pins the bit layout of a demo event stream and the way a reader walks it. An event starts with a
 * 4-bit gap in updates, a form bit and a code, 5 bits wide in the long form and 1 bit in the
 * short; its payload follows at once. BeginEvent writes the header and Bits() takes the payload.
 * After RewindForPlayback, ReadHeader tells whether the next event is due at an update,
 * ConsumeHeader frees the way for the header after it, and the caller has to read the payload to
 * the exact bit in between.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/app/DemoEventStream.h"

namespace Orvel::Test {

namespace {

// The stream's bits in order, as the reader sees them.
std::vector<int> BitsOf(const Buffer& buffer) {
    std::vector<int> bits;
    // Bits run from the lowest of a byte upward: bit 9 of the stream is bit 1 of byte 1.
    for (std::int32_t i = 0; i < buffer.DataSizeBits(); ++i)
        bits.push_back((buffer.DataStart()[i / 8] >> (i % 8)) & 1);
    return bits;
}

// The gap field holds at most 15, so a longer gap takes (gap - 1) / 15 fillers first and leaves 1
// to 15 for the event itself. 45 gives two fillers and 15, not three and 0.
struct GapCase {
    const char* name;
    std::int32_t gap;
    int fillers;
    std::uint32_t lastGap;
};

class DemoEventGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(DemoEventGapTest, LongGapsAreBridgedByFillersOfFifteen) {
    const GapCase& c = GetParam();
    DemoEventStream stream;
    stream.BeginEvent(c.gap, false, DemoEventStream::kKeyDown);
    stream.Bits().PutBits(65, 8);
    stream.RewindForPlayback();
    Buffer& bits = stream.Bits();
    for (int i = 0; i < c.fillers; ++i) {
        EXPECT_EQ(bits.GetBits(4, false), 15);
        EXPECT_EQ(bits.GetBits(1, false), 0);
        EXPECT_EQ(bits.GetBits(5, false), DemoEventStream::kFiller);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(bits.GetBits(4, false)), c.lastGap);
    EXPECT_EQ(bits.GetBits(1, false), 0);
    EXPECT_EQ(bits.GetBits(5, false), DemoEventStream::kKeyDown);
    EXPECT_EQ(bits.GetBits(8, false), 65);
    EXPECT_TRUE(bits.IsReadDone());
}

INSTANTIATE_TEST_SUITE_P(Gaps, DemoEventGapTest,
                         ::testing::Values(GapCase{"None", 0, 0, 0}, GapCase{"Fifteen", 15, 0, 15},
                                           GapCase{"Sixteen", 16, 1, 1}, GapCase{"Forty", 40, 2, 10},
                                           GapCase{"FortyFive", 45, 2, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoEventStream, ReaderFollowsFillersToTheDueEvent) {
    DemoEventStream stream;
    stream.BeginEvent(3, true, DemoEventStream::kShortButton);
    stream.Bits().PutBits(1, 1);
    // Only the low three bits of -2 are kept, 110, and a signed 3-bit read turns them back into
    // -2.
    stream.Bits().PutBits(static_cast<std::uint32_t>(-2), 3);
    // The argument is an absolute update, while the header holds the distance from the event
    // before: 40 - 3 = 37, written as 15, 15 and 7.
    stream.BeginEvent(40, false, DemoEventStream::kClose);
    stream.RewindForPlayback();

    // A header that is not due yet stays pending, so asking too early loses nothing and the third
    // call still finds the event.
    EXPECT_FALSE(stream.ReadHeader(0));
    EXPECT_FALSE(stream.ReadHeader(2));
    ASSERT_TRUE(stream.ReadHeader(3));
    EXPECT_TRUE(stream.IsShortForm());
    EXPECT_EQ(stream.Code(), DemoEventStream::kShortButton);
    stream.ConsumeHeader();
    EXPECT_EQ(stream.Bits().GetBits(1, false), 1);
    EXPECT_EQ(stream.Bits().GetBits(3, true), -2);

    // Two fillers (18 and 33), then the close at 40.
    std::vector<std::int32_t> seen;
    for (std::int32_t update = 4; update <= 40; ++update) {
        while (stream.ReadHeader(update)) {
            seen.push_back(stream.Code());
            stream.ConsumeHeader();
        }
    }
    EXPECT_EQ(seen,
              (std::vector<std::int32_t>{DemoEventStream::kFiller, DemoEventStream::kFiller, DemoEventStream::kClose}));
    EXPECT_EQ(stream.EventUpdateCount(), 40);
    // Nothing further: the padding bits of the last byte form no event.
    EXPECT_FALSE(stream.ReadHeader(40));
    EXPECT_TRUE(stream.HeaderNeeded());
}

TEST(DemoEventStream, RightDoubleClickIsTheShortButtonEventInThreeBitTwosComplement) {
    DemoEventStream stream;
    stream.BeginEvent(0, true, DemoEventStream::kShortButton);
    stream.Bits().PutBits(1, 1);
    stream.Bits().PutBits(static_cast<std::uint32_t>(-2), 3);
    // gap 0000, form 1, code 1, down 1, click code -2 = bits 0 1 1
    EXPECT_EQ(BitsOf(stream.Bits()), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 0, 1, 1}));
}

// A saved stream ends on a whole byte: the 0 to 7 bits after the last event are zeros that
// must not read as one more event (a position at 0, 0 that would run past the end).
class DemoPaddingTest : public ::testing::TestWithParam<int> {};

TEST_P(DemoPaddingTest, BitsFillingTheLastByteAreNoEvent) {
    const int events = GetParam(); // activations of 11 bits: every padding from 0 to 7 once
    DemoEventStream written;
    for (int i = 0; i < events; ++i) {
        written.BeginEvent(i, false, DemoEventStream::kActivate);
        written.Bits().PutBits(1, 1);
    }
    DemoEventStream loaded;
    // The copy goes by whole bytes, as through a file, so the padding arrives as ordinary bits of
    // the loaded stream.
    loaded.Bits().PutBytes(std::span<const std::uint8_t>(written.Bits().DataStart(), written.Bits().DataSizeBytes()));
    loaded.RewindForPlayback();
    for (int i = 0; i < events; ++i) {
        ASSERT_TRUE(loaded.ReadHeader(i));
        EXPECT_EQ(loaded.Code(), DemoEventStream::kActivate);
        loaded.ConsumeHeader();
        EXPECT_EQ(loaded.Bits().GetBits(1, false), 1);
    }
    // Asked at the update of the last event, because a header misread from zeros would have gap 0
    // and be due right there.
    EXPECT_FALSE(loaded.ReadHeader(events - 1));
    EXPECT_TRUE(loaded.HeaderNeeded()) << "padding of " << (8 - events * 11 % 8) % 8 << " bits";
}

// The range stops before 9. One event of 11 bits leaves 5 bits of padding, two leave 2 and eight
// leave none.
INSTANTIATE_TEST_SUITE_P(EveryPadding, DemoPaddingTest, ::testing::Range(1, 9));

TEST(DemoEventStream, BlockLongerThanTheStreamIsRefused) {
    DemoEventStream stream;
    // The length in front promises 1000 bytes while 3 follow; the refusal must also leave the
    // caller's block with its one old byte.
    stream.Bits().PutInt32(1000);
    stream.Bits().PutBytes(std::vector<std::uint8_t>{1, 2, 3});
    stream.RewindForPlayback();
    Buffer block;
    block.PutByte(9);
    EXPECT_FALSE(stream.GetBlock(block));
    EXPECT_EQ(block.DataSizeBytes(), 1);

    DemoEventStream whole;
    whole.PutBlock(std::vector<std::uint8_t>{4, 5});
    whole.RewindForPlayback();
    ASSERT_TRUE(whole.GetBlock(block));
    // Two bytes and not three: a successful read replaces what the block held.
    ASSERT_EQ(block.DataSizeBytes(), 2);
    EXPECT_EQ(block.DataStart()[1], 5);
}

} // namespace

} // namespace Orvel::Test
