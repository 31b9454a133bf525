#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Orvel {

// The byte stream the world objects write their state into: little-endian ints, length-prefixed
// strings, markers between blocks. A growable writer enlarges its buffer by half again as it
// fills; a fixed one refuses a write that does not fit and stays failed from then on, so the
// caller checks HasFailed once at the end.
class cSaveWriter {
public:
    // The largest buffer a writer grows to.
    static constexpr std::int32_t kMaxCapacity = 1 << 30;

    // Growable, with an empty buffer of its own.
    cSaveWriter() = default;
    cSaveWriter(const cSaveWriter&) = delete;
    cSaveWriter& operator=(const cSaveWriter&) = delete;

    // Writes into the caller's buffer from its start. A growable writer moves to a buffer of its
    // own when it outgrows it; the caller's buffer is never freed or written past.
    void Attach(std::span<std::uint8_t> buffer, bool growable);
    // Forgets a buffer of its own; afterwards the writer is growable and empty again.
    void FreeBuffer();

    // Ensures a capacity of at least n bytes, keeping what was written; false when the writer
    // is not growable or n is beyond the largest buffer.
    bool Reserve(std::int32_t n);

    // Each write is all or nothing: false (and the writer failed) when it does not fit.
    // Terminate stores a 0 byte after the bytes without counting it.
    bool WriteBytes(std::span<const std::uint8_t> bytes, bool terminate);
    bool WriteByte(std::uint8_t value);
    bool WriteInt(std::int32_t value);
    // The float's 32-bit pattern as an int.
    bool WriteFloat(float value);
    bool WriteString(std::string_view text);
    // A fixed text between blocks, written as a string.
    bool WriteMarker(std::string_view text) { return WriteString(text); }

    std::span<const std::uint8_t> GetWritten() const { return {mData, static_cast<std::size_t>(mPosition)}; }
    std::int32_t GetPosition() const { return mPosition; }
    std::int32_t GetCapacity() const { return mCapacity; }
    bool OwnsBuffer() const { return mData == mOwned.data() && mCapacity > 0; }
    bool HasFailed() const { return mFailed; }

private:
    // Grows to growTo when a write of `written` bytes reaches the end, then checks that `needed`
    // bytes (a terminator included) fit after the position.
    bool MakeRoom(std::int64_t written, std::int64_t growTo, std::int64_t needed);
    bool Fail();

    std::vector<std::uint8_t> mOwned;
    std::uint8_t* mData = nullptr;
    std::int32_t mPosition = 0;
    std::int32_t mCapacity = 0;
    bool mGrowable = true;
    bool mFailed = false;
};

} // namespace Orvel
