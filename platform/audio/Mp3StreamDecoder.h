#pragma once

#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

struct Mp3DecoderState;

// MPEG audio (layer 1, 2 or 3) decoded incrementally with libmpg123, mono or stereo.
class Mp3StreamDecoder final : public StreamDecoder {
public:
    // Null when the source is not MPEG audio.
    [[nodiscard]] static std::unique_ptr<Mp3StreamDecoder> Open(std::unique_ptr<ByteSource> source);
    ~Mp3StreamDecoder() override;

    [[nodiscard]] std::uint32_t Rate() const override { return mRate; }
    [[nodiscard]] std::uint16_t Channels() const { return mChannels; }
    [[nodiscard]] std::int64_t Decode(std::span<std::int16_t> stereo) override;
    // Frames in their own channel count (1 or 2), for a decode of the whole file.
    [[nodiscard]] std::int64_t DecodeNative(std::span<std::int16_t> interleaved);
    [[nodiscard]] bool SeekFrame(std::uint64_t frame) override;
    [[nodiscard]] bool Restart() override { return SeekFrame(0); }

private:
    Mp3StreamDecoder() = default;

    std::unique_ptr<ByteSource> mSource;
    std::unique_ptr<Mp3DecoderState> mState;
    std::uint32_t mRate = 0;
    std::uint16_t mChannels = 0;
    std::vector<std::int16_t> mMono;
};

} // namespace Orvel::Platform
