/*
 * Checks the binary save stream from both ends: what the writer lays down byte by byte, and what
 * the reader accepts back. The writer cases cover buffers that may grow and buffers that may not,
 * and look at the position, the capacity and the bytes around the written part. The reader cases
 * feed hand-made bytes and compare both the values read and the failure flag. A failure sticks on
 * either side, so the table-driven tests build a new writer or reader for each case.
 */
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace Orvel::Test {
namespace {

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> span) {
    return {span.begin(), span.end()};
}

// The new capacity is one and a half times the bytes needed, not the old capacity: the third int
// needs 12 and gives 18, the fifth needs 20 and gives 30, the eighth needs 32 and gives 48. Growth
// starts as soon as the needed bytes reach the capacity, so a write that would exactly fill the
// buffer already grows it.
TEST(SaveWriter, GrowsAnAttachedBufferByHalfAgainAndKeepsTheCallersBuffer) {
    std::array<std::uint8_t, 8> callers{};
    callers.fill(0xEE);
    cSaveWriter writer;
    writer.Attach(callers, true);
    // Capacity after each of eight int writes: 8, 12, 18, 18, 30, 30, 30, 48.
    const std::array<std::int32_t, 8> capacities{8, 12, 18, 18, 30, 30, 30, 48};
    for (std::int32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(writer.WriteInt(i * 0x01010101));
        EXPECT_EQ(writer.GetCapacity(), capacities[static_cast<std::size_t>(i)]) << "after write " << i + 1;
    }
    EXPECT_TRUE(writer.OwnsBuffer());
    // The second int reaches the end, so it already goes to the writer's own buffer: the caller
    // keeps the first int and nothing was freed or written past it.
    EXPECT_EQ(callers[0], 0);
    EXPECT_EQ(callers[4], 0xEE);
    cSaveReader reader(writer.GetWritten());
    for (std::int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(reader.ReadInt(), i * 0x01010101);
    EXPECT_FALSE(reader.HasFailed());
    writer.FreeBuffer();
    EXPECT_EQ(writer.GetCapacity(), 0);
    // Freeing leaves the writer usable: from a capacity of 0 this byte makes it take a new buffer.
    EXPECT_TRUE(writer.WriteByte(7));
}

TEST(SaveWriter, EncodesLittleEndianValuesAndLengthPrefixedStrings) {
    cSaveWriter writer;
    writer.WriteString("abc");
    writer.WriteInt(-2);
    writer.WriteByte(26);
    writer.WriteFloat(1.0f);
    // The length 3 takes four bytes and the text gets no terminator; -2 is 0xFFFFFFFE and 1.0f is
    // 0x3F800000, both stored lowest byte first.
    EXPECT_EQ(Bytes(writer.GetWritten()), (std::vector<std::uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0xFE, 0xFF, 0xFF, 0xFF,
                                                                     26, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(SaveWriter, TerminatedBytesLeaveTheZeroBeyondThePosition) {
    cSaveWriter writer;
    const std::array<std::uint8_t, 3> text{'x', 'y', 'z'};
    ASSERT_TRUE(writer.WriteBytes(text, true));
    EXPECT_EQ(writer.GetPosition(), 3);
    // The zero lies outside the written span, so reading it through data() is valid only if the
    // buffer holds a fourth byte.
    ASSERT_GE(writer.GetCapacity(), 4);
    EXPECT_EQ(writer.GetWritten().data()[3], 0);
}

TEST(SaveWriter, AFixedBufferRefusesWhatDoesNotFitAndStaysFailed) {
    struct Case {
        const char* what;
        std::size_t size;
        void (*write)(cSaveWriter&);
        // Position expected after the refused write. A string that fails in its body keeps its 4
        // length bytes, while bytes whose terminator does not fit are refused as a whole, hence 0.
        std::int32_t keptBytes;
    };
    const std::array<Case, 4> cases{{
        {"int into 3 bytes", 3, [](cSaveWriter& w) { w.WriteInt(1); }, 0},
        {"string body past the end", 6, [](cSaveWriter& w) { w.WriteString("abc"); }, 4},
        {"terminator one past the end", 3,
         [](cSaveWriter& w) {
             w.WriteBytes(std::array<std::uint8_t, 3>{1, 2, 3}, true);
         },
         0},
        {"bytes after a failure", 8,
         [](cSaveWriter& w) { w.WriteInt(1), w.WriteInt(2), w.WriteByte(3), w.WriteByte(4); }, 8},
    }};
    for (const Case& c : cases) {
        // Four extra bytes follow the part handed to the writer, so an overrun shows up as a
        // changed 0xAB.
        std::vector<std::uint8_t> storage(c.size + 4, 0xAB);
        cSaveWriter writer;
        writer.Attach(std::span(storage).first(c.size), false);
        c.write(writer);
        EXPECT_TRUE(writer.HasFailed()) << c.what;
        EXPECT_EQ(writer.GetPosition(), c.keptBytes) << c.what;
        EXPECT_EQ(writer.GetCapacity(), static_cast<std::int32_t>(c.size)) << c.what;
        // The guard bytes after the buffer are untouched.
        for (std::size_t i = c.size; i < storage.size(); ++i)
            EXPECT_EQ(storage[i], 0xAB) << c.what;
        // Some cases still have room for one byte, such as the 2 left after the string's length,
        // yet the write is refused because the failure lasts.
        EXPECT_FALSE(writer.WriteByte(0)) << c.what;
    }
}

TEST(SaveWriter, ATerminatedWriteAtTheVeryEndOfAGrowableBufferGrowsFirst) {
    std::array<std::uint8_t, 4> callers{};
    cSaveWriter writer;
    writer.Attach(callers, true);
    ASSERT_TRUE(writer.WriteBytes(std::array<std::uint8_t, 4>{1, 2, 3, 4}, true));
    EXPECT_GE(writer.GetCapacity(), 5);
    EXPECT_EQ(writer.GetWritten().data()[4], 0);
}

// A stream of the given bytes, for the reader's checks.
struct ReaderCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool (*read)(cSaveReader&); // true when the values read are right
    bool fails;
};

// A count is checked against the item size passed in: 2 items of 4 bytes fit the 8 bytes left, 3
// would need 12 and fail. Failing reads return zero or an empty string; in the last case the byte
// 5 is still there, but ReadByte gives 0.
TEST(SaveReader, ChecksEveryLengthCountAndMarkerAgainstTheBytesLeft) {
    const std::vector<ReaderCase> cases{
        {"a whole string", {3, 0, 0, 0, 'a', 'b', 'c'}, [](cSaveReader& r) { return r.ReadString() == "abc"; }, false},
        {"a string longer than the stream",
         {9, 0, 0, 0, 'a'},
         [](cSaveReader& r) { return r.ReadString().empty(); },
         true},
        {"a negative string length",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](cSaveReader& r) { return r.ReadString().empty(); },
         true},
        {"an int cut short", {1, 2}, [](cSaveReader& r) { return r.ReadInt() == 0; }, true},
        {"the right marker", {2, 0, 0, 0, 'o', 'k'}, [](cSaveReader& r) { return r.ExpectMarker("ok"); }, false},
        {"a wrong marker", {2, 0, 0, 0, 'n', 'o'}, [](cSaveReader& r) { return !r.ExpectMarker("ok"); }, true},
        {"a count the bytes can hold",
         {2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         [](cSaveReader& r) { return r.ReadCount(4) == 2; },
         false},
        {"a count beyond the bytes left",
         {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         [](cSaveReader& r) { return r.ReadCount(4) == 0; },
         true},
        {"a negative count", {0xFE, 0xFF, 0xFF, 0xFF}, [](cSaveReader& r) { return r.ReadCount(1) == 0; }, true},
        {"a NaN float", {0x00, 0x00, 0xC0, 0x7F}, [](cSaveReader& r) { return r.ReadFloat() == 0.0f; }, true},
        {"reads after a failure give nothing",
         {1, 0, 0, 0, 5},
         [](cSaveReader& r) { return r.ReadCount(8) == 0 && r.ReadByte() == 0; },
         true},
    };
    for (const ReaderCase& c : cases) {
        cSaveReader reader(c.bytes);
        EXPECT_TRUE(c.read(reader)) << c.what;
        EXPECT_EQ(reader.HasFailed(), c.fails) << c.what;
    }
}

} // namespace
} // namespace Orvel::Test
