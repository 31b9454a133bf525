#pragma once

#include <memory>
#include <vector>

#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

// Decoded 16-bit stereo frames held in memory, played as a stream; a looping piece goes on
// from its loop point.
class PcmStreamDecoder final : public StreamDecoder {
public:
    PcmStreamDecoder(std::shared_ptr<const std::vector<std::int16_t>> stereo, std::uint32_t rate,
                     std::uint64_t loopStartFrame);

    [[nodiscard]] std::uint32_t Rate() const override { return mRate; }
    [[nodiscard]] std::int64_t Decode(std::span<std::int16_t> stereo) override;
    [[nodiscard]] bool SeekFrame(std::uint64_t frame) override;
    [[nodiscard]] bool Restart() override { return SeekFrame(0); }
    [[nodiscard]] bool LoopRestart() override { return mFrameCount > mLoopStart && SeekFrame(mLoopStart); }

private:
    std::shared_ptr<const std::vector<std::int16_t>> mFrames;
    std::uint32_t mRate;
    std::uint64_t mFrameCount;
    std::uint64_t mLoopStart;
    std::uint64_t mFrame = 0;
};

} // namespace Orvel::Platform
