/*
 * Packs timed events into a bit buffer and reads their headers back. Writer and reader each keep a
 * running update count, so a header holds only the gap since the previous event. When reading, a
 * header is taken once and stays pending until ConsumeHeader, so ReadHeader can be asked again for
 * later updates. The payload has to be read in full before the next header, as nothing marks where
 * an event begins.
 */
#include "engine/app/DemoEventStream.h"

#include <vector>

namespace Orvel {

void DemoEventStream::BeginEvent(std::int32_t updateCount, bool shortForm, std::int32_t code) {
    // A gap of 40 gives two fillers of 15 and then the event with gap 10; a gap of exactly 15
    // needs no filler.
    while (updateCount - mEventUpdateCount > kMaxGap) {
        mBits.PutBits(kMaxGap, 4);
        mEventUpdateCount += kMaxGap;
        mBits.PutBits(0, 1);
        mBits.PutBits(kFiller, 5);
    }
    mBits.PutBits(static_cast<std::uint32_t>(updateCount - mEventUpdateCount), 4);
    mEventUpdateCount = updateCount;
    mBits.PutBits(shortForm ? 1U : 0U, 1);
    mBits.PutBits(static_cast<std::uint32_t>(code), shortForm ? 1 : 5);
}

void DemoEventStream::PutBlock(std::span<const std::uint8_t> bytes) {
    mBits.PutInt32(static_cast<std::int32_t>(bytes.size()));
    mBits.PutBytes(bytes);
}

bool DemoEventStream::AtEnd() const {
    // The bits that fill the last byte are no event: the smallest event is longer.
    return mHeaderNeeded && mBits.DataSizeBits() - mBits.ReadBitPosition() < kMinEventBits;
}

bool DemoEventStream::ReadHeader(std::int32_t updateCount) {
    if (mHeaderNeeded) {
        // A stream read to its end holds no further event: nothing becomes due.
        if (AtEnd())
            return false;
        mEventUpdateCount += mBits.GetBits(4, false);
        mShortForm = mBits.GetBits(1, false) == 1;
        mCode = mBits.GetBits(mShortForm ? 1 : 5, false);
        mHeaderNeeded = false;
    }
    return updateCount == mEventUpdateCount;
}

std::int64_t DemoEventStream::BytesLeft() const {
    const std::int64_t bits = static_cast<std::int64_t>(mBits.DataSizeBits()) - mBits.ReadBitPosition();
    return bits > 0 ? bits / 8 : 0;
}

bool DemoEventStream::GetBlock(Buffer& block) {
    const auto length = static_cast<std::uint32_t>(mBits.GetInt32());
    // A negative length becomes a huge unsigned one and fails here, before the vector is
    // allocated.
    if (length > BytesLeft())
        return false;
    std::vector<std::uint8_t> bytes(length);
    mBits.GetBytes(bytes);
    block.Reset();
    block.PutBytes(bytes);
    return true;
}

bool DemoEventStream::SkipBytes(std::int64_t count) {
    if (count < 0 || count > BytesLeft())
        return false;
    for (std::int64_t i = 0; i < count; ++i)
        (void)mBits.GetByte();
    return true;
}

void DemoEventStream::RewindForPlayback() {
    mBits.RewindRead();
    mEventUpdateCount = 0;
    mHeaderNeeded = true;
    mShortForm = false;
    mCode = 0;
}

} // namespace Orvel
