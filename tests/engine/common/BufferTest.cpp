/*
 * Exercises a buffer that is written and read bit by bit through two independent positions: writes
 * append at one, reads advance the other. Bits fill each byte from the lowest up, and bytes,
 * integers and strings may start at any bit. The buffer stores no types or widths, so values must
 * be read back in the order and with the widths they were written. The remaining tests pin down
 * what happens at the end of the data, with string lengths out of range, and when the contents are
 * replaced or reset.
 */
#include "engine/common/Buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// The null check comes first because an empty buffer has no storage to point into. The size in
// bytes is rounded up, so a partly filled last byte is included.
std::vector<std::uint8_t> Bytes(const Buffer& buffer) {
    const std::uint8_t* start = buffer.DataStart();
    if (start == nullptr) {
        return {};
    }
    return {start, start + buffer.DataSizeBytes()};
}

TEST(Buffer, EmptyBufferReadsZerosAndIsDone) {
    Buffer buffer;
    EXPECT_EQ(buffer.DataStart(), nullptr);
    EXPECT_EQ(buffer.DataSizeBytes(), 0);
    EXPECT_TRUE(buffer.IsReadDone());
    EXPECT_EQ(buffer.GetByte(), 0);
    EXPECT_EQ(buffer.GetBits(5, true), 0);
    EXPECT_EQ(buffer.GetString(), "");
    // None of the reads above may move the position, although bits and a string were asked for.
    EXPECT_EQ(buffer.ReadBitPosition(), 0);
}

struct BitWrite {
    std::uint32_t value;
    int bits; // 0 marks a PutByte of the value
};

struct LayoutCase {
    const char* name;
    std::vector<BitWrite> writes;
    std::vector<std::uint8_t> bytes;
    // Counts the bits written, not the bits stored, so it need not be a multiple of 8.
    std::int32_t sizeBits;
};

class BufferLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BufferLayout, WritesBitsLeastSignificantFirst) {
    const LayoutCase& c = GetParam();
    Buffer buffer;
    for (const BitWrite& w : c.writes) {
        if (w.bits == 0) {
            buffer.PutByte(static_cast<std::uint8_t>(w.value));
        } else {
            buffer.PutBits(w.value, w.bits);
        }
    }
    EXPECT_EQ(Bytes(buffer), c.bytes);
    EXPECT_EQ(buffer.DataSizeBits(), c.sizeBits);
    EXPECT_EQ(buffer.WriteBitPosition(), c.sizeBits);
    // Rounding up by hand: 9 bits give (9 + 7) / 8 = 2 bytes, while 16 bits stay at 2.
    EXPECT_EQ(buffer.DataSizeBytes(), (c.sizeBits + 7) / 8);
}

// In the first case 5 fills bits 0 to 2 and 1 lands in bit 3, giving binary 1101, or 0x0D. In the
// third, 0xA5 shifted up by 3 is 0x528, so the first byte holds 0x28 and the second 0x05.
INSTANTIATE_TEST_SUITE_P(Cases, BufferLayout,
                         testing::Values(LayoutCase{"ThreeBitsThenOne", {{5, 3}, {1, 1}}, {0x0D}, 4},
                                         LayoutCase{"BitThenUnalignedByte", {{1, 1}, {0xFF, 0}}, {0xFF, 0x01}, 9},
                                         LayoutCase{
                                             "UnalignedByteSplitsAtThree", {{0, 3}, {0xA5, 0}}, {0x28, 0x05}, 11},
                                         LayoutCase{"ZeroBitsWriteNothing", {{0xFFFF, 0}, {7, 0}}, {0xFF, 0x07}, 16},
                                         LayoutCase{"ThirtyTwoBits", {{0x12345678u, 32}}, {0x78, 0x56, 0x34, 0x12}, 32},
                                         LayoutCase{"ValueBitsAboveCountIgnored", {{0xFF, 2}}, {0x03}, 2}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(Buffer, UnalignedByteReadsBackAfterOneBit) {
    Buffer buffer;
    buffer.PutBits(1, 1);
    buffer.PutByte(0xFF);
    EXPECT_EQ(buffer.GetBits(1, false), 1);
    EXPECT_EQ(buffer.GetByte(), 0xFF);
    EXPECT_TRUE(buffer.IsReadDone());
}

TEST(Buffer, SignExtensionFollowsLastBitRead) {
    Buffer buffer;
    // In 6 bits, -3 is binary 111101. Its top bit is set, so a signed read fills the upper bits
    // and returns -3, while an unsigned read returns 61.
    buffer.PutBits(static_cast<std::uint32_t>(-3), 6);
    buffer.PutBits(static_cast<std::uint32_t>(-3), 6);
    buffer.PutBits(0x80000000u, 32);
    EXPECT_EQ(buffer.GetBits(6, true), -3);
    EXPECT_EQ(buffer.GetBits(6, false), 61);
    EXPECT_EQ(buffer.GetBits(32, true), static_cast<std::int32_t>(0x80000000u));
}

TEST(Buffer, ShortTailGetByteStaysButGetBitsTakesWhatIsLeft) {
    Buffer buffer;
    buffer.PutByte(0xFF); // the read below leaves bits 1..7 of this byte
    buffer.RewindRead();
    EXPECT_EQ(buffer.GetBits(1, false), 1);
    // A byte needs eight bits and only seven are left, so the result is 0 and the position stays
    // at 1.
    EXPECT_EQ(buffer.GetByte(), 0);
    EXPECT_EQ(buffer.ReadBitPosition(), 1);
    // Unlike the byte read, this one takes the seven remaining ones, giving 0x7F, and stops at the
    // end of the data.
    EXPECT_EQ(buffer.GetBits(8, false), 0x7F);
    EXPECT_EQ(buffer.ReadBitPosition(), 8);
    EXPECT_TRUE(buffer.IsReadDone());
}

// The fill starts at the requested count, not at the number of bits obtained: the single one lands
// in bit 0, bits 4 and up are set, and 0xFFFFFFF0 with 1 makes 0xFFFFFFF1.
TEST(Buffer, SignExtensionOfShortReadSetsBitsFromCount) {
    Buffer buffer;
    buffer.PutByte(0x80);
    EXPECT_EQ(buffer.GetBits(7, false), 0);
    // Only bit 7 (a one) is left; the sign fills bits 4..31, bits 1..3 stay 0.
    EXPECT_EQ(buffer.GetBits(4, true), static_cast<std::int32_t>(0xFFFFFFF1u));
    EXPECT_EQ(buffer.ReadBitPosition(), 8);
}

TEST(Buffer, IntegersAndStringsRoundTripLittleEndian) {
    Buffer buffer;
    buffer.PutBits(1, 3); // everything after is unaligned
    buffer.PutBool(true);
    buffer.PutInt16(-2);
    buffer.PutInt32(0x01020304);
    buffer.PutString("abc");
    buffer.PutString("");
    const std::array<std::uint8_t, 3> raw{9, 8, 7};
    buffer.PutBytes(raw);

    EXPECT_EQ(buffer.GetBits(3, false), 1);
    EXPECT_TRUE(buffer.GetBool());
    EXPECT_EQ(buffer.GetInt16(), -2);
    EXPECT_EQ(buffer.GetInt32(), 0x01020304);
    EXPECT_EQ(buffer.GetString(), "abc");
    EXPECT_EQ(buffer.GetString(), "");
    std::array<std::uint8_t, 3> back{};
    buffer.GetBytes(back);
    EXPECT_EQ(back, raw);
    EXPECT_TRUE(buffer.IsReadDone());
}

TEST(Buffer, StringLayoutIsLengthThenBytes) {
    Buffer buffer;
    buffer.PutString("xyz");
    // The length takes two bytes, low byte first, and no terminator follows the text.
    EXPECT_EQ(Bytes(buffer), (std::vector<std::uint8_t>{3, 0, 'x', 'y', 'z'}));
    buffer.PutInt16(0x1234);
    buffer.PutInt32(static_cast<std::int32_t>(0xA1B2C3D4u));
    EXPECT_EQ(Bytes(buffer), (std::vector<std::uint8_t>{3, 0, 'x', 'y', 'z', 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST(Buffer, TextsLongerThanTheLengthFieldAreClippedAndTheFieldsBehindStayInPlace) {
    const struct {
        std::size_t length;
        std::size_t readBack;
    } cases[] = {{32766, 32766}, {32767, 32767}, {32768, 32767}, {70000, 32767}};
    // The length is a signed 16-bit field, so 32767 is the longest text. The integer behind it
    // reads back as 7 only if the stored length and the number of bytes written were clipped
    // alike.
    for (const auto& c : cases) {
        Buffer buffer;
        buffer.PutString(std::string(c.length, 'q'));
        buffer.PutInt32(7);
        EXPECT_EQ(buffer.GetString(), std::string(c.readBack, 'q')) << c.length;
        EXPECT_EQ(buffer.GetInt32(), 7) << c.length;
        EXPECT_TRUE(buffer.IsReadDone()) << c.length;
    }
}

TEST(Buffer, NegativeStringLengthGivesEmptyButSkipsTheBytesItCounts) {
    // A length field of 0x8000 and up, as a writer without the clip left it: the text is not
    // taken, but its bytes are passed over so the next field reads right.
    const struct { std::uint16_t field; } cases[] = {{0x8000}, {0xFFFF}, {0x9C40}};
    // As a signed value 0x9C40 is -25536, which yields the empty text; as an unsigned one it is
    // 40000, the number of bytes to pass over.
    for (const auto& c : cases) {
        Buffer buffer;
        buffer.PutInt16(static_cast<std::int16_t>(c.field));
        for (std::uint32_t i = 0; i < c.field; ++i)
            buffer.PutByte('q');
        buffer.PutInt32(-5);
        EXPECT_EQ(buffer.GetString(), "") << c.field;
        EXPECT_EQ(buffer.GetInt32(), -5) << c.field;
    }
}

TEST(Buffer, StringCutShortByTheEndReadsOnlyWhatIsThere) {
    Buffer buffer;
    buffer.PutInt16(10);
    buffer.PutByte('a');
    buffer.PutByte('b');
    // The result keeps the announced length of 10: two real characters, then eight zeros. The
    // explicit length in the expected string is needed because construction would otherwise stop
    // at the first zero.
    EXPECT_EQ(buffer.GetString(), std::string("ab\0\0\0\0\0\0\0\0", 10)) << "reads past the end give zeros";
    EXPECT_TRUE(buffer.IsReadDone());
}

TEST(Buffer, AssignBytesKeepsReadPosition) {
    Buffer buffer;
    buffer.PutInt16(0x0102);
    EXPECT_EQ(buffer.GetByte(), 0x02);
    EXPECT_EQ(buffer.ReadBitPosition(), 8);
    const std::array<std::uint8_t, 4> data{10, 20, 30, 40};
    buffer.AssignBytes(data);
    EXPECT_EQ(buffer.ReadBitPosition(), 8);
    EXPECT_EQ(buffer.DataSizeBits(), 32);
    // The read position of 8 bits carried over to the new contents, so reading resumes at the
    // second byte, 20, not at 10.
    EXPECT_EQ(buffer.GetByte(), 20);
    buffer.RewindRead();
    EXPECT_EQ(buffer.GetByte(), 10);
}

TEST(Buffer, ResetEmptiesEverything) {
    Buffer buffer;
    buffer.PutInt32(7);
    buffer.GetByte();
    buffer.Reset();
    EXPECT_EQ(buffer.DataStart(), nullptr);
    EXPECT_EQ(buffer.DataSizeBits(), 0);
    EXPECT_EQ(buffer.ReadBitPosition(), 0);
    EXPECT_EQ(buffer.WriteBitPosition(), 0);
    // Writing after a reset starts again at bit 0, so the new byte is the whole contents.
    buffer.PutByte(0x55);
    EXPECT_EQ(Bytes(buffer), (std::vector<std::uint8_t>{0x55}));
}

TEST(Buffer, ReadingPastTheEndOfIntegersGivesZerosWithoutMoving) {
    Buffer buffer;
    buffer.PutByte(0x11);
    // The one byte present becomes the low byte, and the three missing ones count as zero.
    EXPECT_EQ(buffer.GetInt32(), 0x11);
    EXPECT_EQ(buffer.ReadBitPosition(), 8);
}

} // namespace
} // namespace Orvel::Test
