/*
 * Plays a shared, read-only vector of stereo samples as a stream, with one frame cursor that
 * Decode advances and seeks and restarts move.
 */
#include "platform/audio/PcmStreamDecoder.h"

#include <algorithm>

namespace Orvel::Platform {

PcmStreamDecoder::PcmStreamDecoder(std::shared_ptr<const std::vector<std::int16_t>> stereo, const std::uint32_t rate,
                                   const std::uint64_t loopStartFrame)
    : mFrames(std::move(stereo)), mRate(rate), mFrameCount(mFrames->size() / 2), mLoopStart(loopStartFrame) {}

std::int64_t PcmStreamDecoder::Decode(const std::span<std::int16_t> stereo) {
    // The cursor never exceeds mFrameCount, so the subtraction cannot wrap; at the end it gives 0
    // frames.
    const std::uint64_t frames = std::min<std::uint64_t>(stereo.size() / 2, mFrameCount - mFrame);
    std::copy_n(mFrames->begin() + static_cast<std::ptrdiff_t>(2 * mFrame), 2 * frames, stereo.begin());
    mFrame += frames;
    return static_cast<std::int64_t>(frames);
}

bool PcmStreamDecoder::SeekFrame(const std::uint64_t frame) {
    if (frame > mFrameCount) {
        return false;
    }
    mFrame = frame;
    return true;
}

} // namespace Orvel::Platform
