/*
 * Packs values into a byte array at bit granularity and unpacks them again, with separate read and
 * write positions. Fields follow each other without alignment or type marks, so a reader must make
 * the matching Get calls in the order and widths of the Put calls. Bits fill each byte from the
 * lowest up, and multi-byte numbers go lowest byte first through PutByte and GetByte. Reading past
 * the end gives zeros instead of failing.
 */
#include "engine/common/Buffer.h"

#include <algorithm>

namespace Orvel {

void Buffer::GrowForWrite() {
    const std::size_t index = static_cast<std::size_t>(mWriteBitPos / 8);
    if (index >= mBytes.size()) {
        // New bytes must be zero, because the Put methods merge their bits in with OR.
        mBytes.resize(index + 1, 0);
    }
}

void Buffer::AdvanceWrite(int bits) {
    mWriteBitPos += bits;
    // The data size is a high-water mark: it grows with the write position and never shrinks here.
    if (mWriteBitPos > mDataBitSize) {
        mDataBitSize = mWriteBitPos;
    }
}

void Buffer::PutBits(std::uint32_t value, int bitCount) {
    for (int i = 0; i < bitCount && i < 32; ++i) {
        GrowForWrite();
        const std::uint32_t bit = (value >> i) & 1u;
        // Writing 5 in 3 bits at position 6 sets bit 6 of byte 0, leaves bit 7 clear and sets bit
        // 0 of byte 1.
        mBytes[static_cast<std::size_t>(mWriteBitPos / 8)] |= static_cast<std::uint8_t>(bit << (mWriteBitPos % 8));
        AdvanceWrite(1);
    }
}

void Buffer::PutByte(std::uint8_t value) {
    GrowForWrite();
    const std::size_t index = static_cast<std::size_t>(mWriteBitPos / 8);
    const int shift = mWriteBitPos % 8;
    if (shift == 0) {
        mBytes[index] |= value;
    } else {
        // An unaligned byte is split over two: 0xAB at shift 4 adds 0xB0 to this byte and 0x0A to
        // the next, which may first have to be created.
        mBytes[index] |= static_cast<std::uint8_t>(value << shift);
        if (index + 1 >= mBytes.size()) {
            mBytes.resize(index + 2, 0);
        }
        mBytes[index + 1] |= static_cast<std::uint8_t>(value >> (8 - shift));
    }
    AdvanceWrite(8);
}

void Buffer::PutBool(bool value) {
    PutByte(value ? 1 : 0);
}

void Buffer::PutInt16(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    PutByte(static_cast<std::uint8_t>(bits & 0xFF));
    PutByte(static_cast<std::uint8_t>(bits >> 8));
}

void Buffer::PutInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        PutByte(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
    }
}

void Buffer::PutString(const std::string& text) {
    // Readers take the length as signed: a longer text would read back as none and
    // spoil every field behind it.
    const std::size_t length = std::min<std::size_t>(text.size(), kMaxStringLength);
    PutInt16(static_cast<std::int16_t>(length));
    // Exactly as many bytes follow as the length says, with no terminator, so zero characters
    // inside the text survive.
    for (std::size_t i = 0; i < length; ++i) {
        PutByte(static_cast<std::uint8_t>(text[i]));
    }
}

void Buffer::PutBytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        PutByte(b);
    }
}

void Buffer::AssignBytes(std::span<const std::uint8_t> bytes) {
    mBytes.assign(bytes.begin(), bytes.end());
    // All bits of the given bytes count as data; the read and write positions stay where they
    // were.
    mDataBitSize = static_cast<std::int32_t>(bytes.size() * 8);
}

void Buffer::Reset() {
    mBytes.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

std::int32_t Buffer::GetBits(int bitCount, bool signExtend) {
    std::uint32_t result = 0;
    std::uint32_t lastBit = 0;
    for (int i = 0; i < bitCount && i < 32; ++i) {
        const std::size_t index = static_cast<std::size_t>(mReadBitPos / 8);
        // Running out of data ends the loop early, and the bits not read stay zero.
        if (index >= mBytes.size()) {
            break;
        }
        lastBit = (mBytes[index] >> (mReadBitPos % 8)) & 1u;
        result |= lastBit << i;
        ++mReadBitPos;
    }
    // The last bit read is the sign: 101 in 3 bits is 5, which becomes -3. A width of 32 is
    // excluded because shifting by the full width is undefined.
    if (signExtend && lastBit != 0 && bitCount < 32) {
        result |= ~0u << bitCount;
    }
    return static_cast<std::int32_t>(result);
}

std::uint8_t Buffer::GetByte() {
    // Rounding up finds the last byte needed: the current one when aligned, the next one
    // otherwise. If it does not exist, the result is 0 and the position stays put.
    const std::size_t last = static_cast<std::size_t>((mReadBitPos + 7) / 8);
    if (last >= mBytes.size()) {
        return 0;
    }
    const std::size_t index = static_cast<std::size_t>(mReadBitPos / 8);
    const int shift = mReadBitPos % 8;
    std::uint8_t value = mBytes[index];
    if (shift != 0) {
        value = static_cast<std::uint8_t>((mBytes[index] >> shift) | (mBytes[index + 1] << (8 - shift)));
    }
    mReadBitPos += 8;
    return value;
}

bool Buffer::GetBool() {
    return GetByte() != 0;
}

std::int16_t Buffer::GetInt16() {
    // Two separate statements fix the order of the reads; inside one expression the compiler could
    // fetch the high byte first.
    const std::uint16_t low = GetByte();
    const std::uint16_t high = GetByte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::int32_t Buffer::GetInt32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(GetByte()) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

std::string Buffer::GetString() {
    const std::int16_t length = GetInt16();
    std::string text;
    if (length > 0) {
        text.reserve(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            text.push_back(static_cast<char>(GetByte()));
        }
    } else if (length < 0) {
        // An overlong text of an older writer: not taken, but its bytes are passed over
        // (as far as they exist) so that the fields behind it read right.
        const std::int32_t skip = static_cast<std::uint16_t>(length);
        // The inner max keeps the position from moving backwards when it is already beyond the
        // data size.
        mReadBitPos = std::min(mReadBitPos + skip * 8, std::max(mReadBitPos, mDataBitSize));
    }
    return text;
}

void Buffer::GetBytes(std::span<std::uint8_t> out) {
    for (std::uint8_t& b : out) {
        b = GetByte();
    }
}

} // namespace Orvel
