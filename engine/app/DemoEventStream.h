#pragma once

#include <cstdint>
#include <span>

#include "engine/common/Buffer.h"

namespace Orvel {

// The bit-packed event stream of a demo. Every event is a header (the update gap in 4
// bits, the form bit, the code in 1 bit short or 5 bits long) and a payload that the
// caller writes or reads on Bits(). Gaps over 15 updates are bridged by filler events.
class DemoEventStream {
public:
    // Short-form codes.
    static constexpr std::int32_t kShortMove = 0;
    static constexpr std::int32_t kShortButton = 1;
    // Long-form codes.
    static constexpr std::int32_t kPosition = 0;
    static constexpr std::int32_t kActivate = 1;
    static constexpr std::int32_t kMinimize = 2;
    static constexpr std::int32_t kKeyDown = 3;
    static constexpr std::int32_t kKeyUp = 4;
    static constexpr std::int32_t kChar = 5;
    static constexpr std::int32_t kClose = 6;
    static constexpr std::int32_t kMouseEnter = 7;
    static constexpr std::int32_t kMouseExit = 8;
    static constexpr std::int32_t kLoadingFinished = 9;
    static constexpr std::int32_t kSettingRead = 11;
    static constexpr std::int32_t kSettingWrite = 12;
    static constexpr std::int32_t kFile = 15;
    static constexpr std::int32_t kTransfer = 17;
    static constexpr std::int32_t kBlock = 18;
    static constexpr std::int32_t kWheel = 21;
    static constexpr std::int32_t kDisplayMode = 23;
    static constexpr std::int32_t kFiller = 31;

    static constexpr std::int32_t kMaxGap = 15;
    // Long-form positions are logical coordinates, signed, in this many bits.
    static constexpr int kPositionBits = 16;
    static constexpr int kMoveBits = 6;
    static constexpr std::int32_t kMaxShortMove = 31;
    // Header and payload of the shortest event (a long form without payload, a button).
    static constexpr std::int32_t kMinEventBits = 10;

    Buffer& Bits() { return mBits; }
    const Buffer& Bits() const { return mBits; }

    // ---- Writing ----
    // Header of a new event at the update count: fillers for long gaps, then gap, form, code.
    void BeginEvent(std::int32_t updateCount, bool shortForm, std::int32_t code);
    // A length and that many bytes.
    void PutBlock(std::span<const std::uint8_t> bytes);

    // ---- Reading ----
    // Reads the pending event's header when none is pending; true when it is due at the
    // update count. False as well when the stream holds no further event.
    bool ReadHeader(std::int32_t updateCount);
    // The pending event is being performed: the next call reads a new header.
    void ConsumeHeader() { mHeaderNeeded = true; }
    bool HeaderNeeded() const { return mHeaderNeeded; }
    // The last event has been taken and no further one follows.
    bool AtEnd() const;
    bool IsShortForm() const { return mShortForm; }
    std::int32_t Code() const { return mCode; }
    std::int32_t EventUpdateCount() const { return mEventUpdateCount; }
    // Bytes not read yet (whole bytes; the bits of a partly read byte do not count).
    std::int64_t BytesLeft() const;
    // Reads a length and replaces the block by that many bytes; false (block untouched)
    // when the length runs past the stream's end, a damaged stream.
    [[nodiscard]] bool GetBlock(Buffer& block);
    // Skips a length-prefixed run of bytes already told: false when it runs past the end.
    [[nodiscard]] bool SkipBytes(std::int64_t count);

    // Playback starts at the stream's first bit.
    void RewindForPlayback();

private:
    Buffer mBits;
    std::int32_t mEventUpdateCount = 0;
    bool mHeaderNeeded = true;
    bool mShortForm = false;
    std::int32_t mCode = 0;
};

} // namespace Orvel
