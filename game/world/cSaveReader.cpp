/*
 * Decodes a byte stream from front to back for the world objects' load methods. The multi-byte
 * reads are built on ReadInt, and Take checks the room before the cursor moves. Once the failed
 * flag is set, Take refuses even a read that would fit, so a caller may read a whole block and
 * check once at the end; only Attach clears the flag.
 */
#include "game/world/cSaveReader.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Orvel {

void cSaveReader::Attach(std::span<const std::uint8_t> data) {
    mData = data;
    mPosition = 0;
    mFailed = false;
}

bool cSaveReader::Take(std::size_t n) {
    // Compared with the bytes left rather than added to the position, so a huge n cannot wrap
    // around.
    if (mFailed || n > GetRemaining()) {
        mFailed = true;
        return false;
    }
    return true;
}

bool cSaveReader::ReadBytes(std::span<std::uint8_t> destination) {
    if (!Take(destination.size()))
        return false;
    if (!destination.empty())
        std::memcpy(destination.data(), mData.data() + mPosition, destination.size());
    mPosition += destination.size();
    return true;
}

std::uint8_t cSaveReader::ReadByte() {
    if (!Take(1))
        return 0;
    return mData[mPosition++];
}

std::int32_t cSaveReader::ReadInt() {
    if (!Take(4))
        return 0;
    std::uint32_t bits = 0;
    // Lowest byte first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(mData[mPosition++]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

float cSaveReader::ReadFloat() {
    const float value = std::bit_cast<float>(ReadInt());
    // No field of the world holds an infinity or a NaN; one means a damaged stream.
    if (!std::isfinite(value)) {
        mFailed = true;
        return 0.0f;
    }
    return value;
}

std::string cSaveReader::ReadString() {
    const std::int32_t length = ReadInt();
    // The sign is tested before the cast, which would turn -1 into a huge size.
    if (length < 0 || !Take(static_cast<std::size_t>(length))) {
        mFailed = true;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(mData.data() + mPosition), static_cast<std::size_t>(length));
    mPosition += static_cast<std::size_t>(length);
    return text;
}

bool cSaveReader::ExpectMarker(std::string_view text) {
    if (ReadString() != text)
        mFailed = true;
    return !mFailed;
}

std::int32_t cSaveReader::ReadCount(std::int32_t minBytes) {
    const std::int32_t count = ReadInt();
    const std::size_t each = minBytes > 0 ? static_cast<std::size_t>(minBytes) : 1;
    // Dividing avoids an overflow in count * each: with 20 bytes left and records of 8, 20 / 8 =
    // 2, so a count of 3 fails.
    if (mFailed || count < 0 || static_cast<std::size_t>(count) > GetRemaining() / each) {
        mFailed = true;
        return 0;
    }
    return count;
}

} // namespace Orvel
