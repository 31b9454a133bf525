/*
 * Encodes the world objects' state into one byte buffer, either the caller's or one of its own.
 * The write methods ask MakeRoom for space first, and it goes through Reserve when the buffer has
 * to grow. mData points at whichever buffer is in use, so it must be set again whenever mOwned is
 * replaced. A failure sticks until the next Attach.
 */
#include "game/world/cSaveWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Orvel {

void cSaveWriter::Attach(std::span<std::uint8_t> buffer, bool growable) {
    mOwned.clear();
    mData = buffer.data();
    mCapacity = static_cast<std::int32_t>(std::min<std::size_t>(buffer.size(), kMaxCapacity));
    mPosition = 0;
    mGrowable = growable;
    mFailed = false;
}

void cSaveWriter::FreeBuffer() {
    // A borrowed buffer stays attached, position included.
    if (!OwnsBuffer())
        return;
    mOwned = {};
    mData = nullptr;
    mCapacity = 0;
    mPosition = 0;
    mGrowable = true;
}

bool cSaveWriter::Reserve(std::int32_t n) {
    if (n <= mCapacity)
        return true;
    if (!mGrowable || n > kMaxCapacity)
        return false;
    // A borrowed buffer is copied and left to its owner; a buffer of our own is replaced.
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(n));
    // Copied before mOwned is replaced, since mData may point into it. With nothing written mData
    // can be null, so the copy is skipped.
    if (mPosition > 0)
        std::memcpy(grown.data(), mData, static_cast<std::size_t>(mPosition));
    mOwned = std::move(grown);
    mData = mOwned.data();
    mCapacity = n;
    return true;
}

bool cSaveWriter::Fail() {
    mFailed = true;
    return false;
}

bool cSaveWriter::MakeRoom(std::int64_t written, std::int64_t growTo, std::int64_t needed) {
    if (mFailed)
        return false;
    const std::int64_t end = static_cast<std::int64_t>(mPosition) + needed;
    // The stream grows once a write reaches its last byte, so a terminator always has room.
    if (mGrowable && (mPosition + written >= mCapacity || end > mCapacity)) {
        // With capacity 8 and position 4, WriteInt reaches the end: growTo is (4 * 3 + 12) / 2 =
        // 12 and end is 8, so the buffer becomes 12. Taking the larger of the two matters for
        // small writes, where half again can fall short of end.
        const std::int64_t target = std::min<std::int64_t>(std::max(growTo, end), kMaxCapacity);
        if (!Reserve(static_cast<std::int32_t>(target)))
            return Fail();
    }
    // Also stops a growable writer at the largest buffer: the target is cut to kMaxCapacity,
    // Reserve accepts it, and the write still does not fit.
    if (end > mCapacity)
        return Fail();
    return true;
}

bool cSaveWriter::WriteBytes(std::span<const std::uint8_t> bytes, bool terminate) {
    const std::int64_t n = static_cast<std::int64_t>(bytes.size());
    // One byte with a terminator at position 0 gives growTo 1 but needs 2, so 2 are reserved.
    if (!MakeRoom(n, (mPosition + n) * 3 / 2, n + (terminate ? 1 : 0)))
        return false;
    if (n > 0)
        std::memcpy(mData + mPosition, bytes.data(), bytes.size());
    mPosition += static_cast<std::int32_t>(n);
    // The position stays on the terminator, so the next write replaces it.
    if (terminate)
        mData[mPosition] = 0;
    return true;
}

bool cSaveWriter::WriteByte(std::uint8_t value) {
    if (!MakeRoom(1, (static_cast<std::int64_t>(mPosition) * 3 + 3) / 2, 1))
        return false;
    mData[mPosition++] = value;
    return true;
}

bool cSaveWriter::WriteInt(std::int32_t value) {
    // The same growth as in WriteBytes, (position + 4) * 3 / 2, multiplied out.
    if (!MakeRoom(4, (static_cast<std::int64_t>(mPosition) * 3 + 12) / 2, 4))
        return false;
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::int32_t i = 0; i < 4; ++i)
        mData[mPosition++] = static_cast<std::uint8_t>(bits >> (8 * i));
    return true;
}

bool cSaveWriter::WriteFloat(float value) {
    return WriteInt(std::bit_cast<std::int32_t>(value));
}

bool cSaveWriter::WriteString(std::string_view text) {
    // Checked before the cast to 32 bits, which could otherwise cut the length.
    if (text.size() > static_cast<std::size_t>(kMaxCapacity))
        return Fail();
    const auto length = static_cast<std::int32_t>(text.size());
    if (!WriteInt(length))
        return false;
    if (!MakeRoom(length, (static_cast<std::int64_t>(mPosition) + length) * 3 / 2, length))
        return false;
    if (length > 0)
        std::memcpy(mData + mPosition, text.data(), text.size());
    mPosition += length;
    return true;
}

} // namespace Orvel
