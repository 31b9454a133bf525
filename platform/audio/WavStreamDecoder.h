#pragma once

#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/PcmFormat.h"
#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

// A plain PCM WAV file (8-bit unsigned or 16-bit signed, mono or stereo) read as it plays.
class WavStreamDecoder final : public StreamDecoder {
public:
    // Null when the source is not such a file.
    [[nodiscard]] static std::unique_ptr<WavStreamDecoder> Open(std::unique_ptr<ByteSource> source);

    [[nodiscard]] std::uint32_t Rate() const override { return mFormat.samplesPerSecond; }
    [[nodiscard]] std::int64_t Decode(std::span<std::int16_t> stereo) override;
    [[nodiscard]] bool SeekFrame(std::uint64_t frame) override;
    [[nodiscard]] bool Restart() override { return SeekFrame(0); }

private:
    WavStreamDecoder() = default;
    bool ReadHeader();

    std::unique_ptr<ByteSource> mSource;
    PcmFormat mFormat;
    std::int64_t mDataStart = 0;
    std::uint64_t mFrameCount = 0;
    std::uint64_t mFrame = 0;
    std::vector<std::uint8_t> mBytes;
};

} // namespace Orvel::Platform
