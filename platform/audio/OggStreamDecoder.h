#pragma once

#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

struct OggStreamState;

// Ogg Vorbis decoded incrementally with Tremor, mono or stereo.
class OggStreamDecoder final : public StreamDecoder {
public:
    // The most an open may read: many times what a stream's headers and its last page take,
    // and milliseconds of work. A stream whose last page is not found within it (a long tail
    // of anything else) is refused.
    static constexpr std::int64_t kMaxOpenReadBytes = 16 << 20;

    // Null when the source is not a playable Ogg Vorbis stream.
    [[nodiscard]] static std::unique_ptr<OggStreamDecoder> Open(std::unique_ptr<ByteSource> source);
    ~OggStreamDecoder() override;

    [[nodiscard]] std::uint32_t Rate() const override { return mRate; }
    [[nodiscard]] std::int64_t Decode(std::span<std::int16_t> stereo) override;
    [[nodiscard]] bool SeekFrame(std::uint64_t frame) override;
    [[nodiscard]] bool Restart() override { return SeekFrame(0); }
    // Frames of the whole stream, as the codec counts them.
    [[nodiscard]] std::int64_t TotalFrames() const;

private:
    OggStreamDecoder() = default;

    std::unique_ptr<ByteSource> mSource;
    std::unique_ptr<OggStreamState> mState;
    std::uint32_t mRate = 0;
    int mChannels = 0;
    std::vector<std::int16_t> mMono;
};

} // namespace Orvel::Platform
