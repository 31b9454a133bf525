#pragma once

#include <cstdint>
#include <span>

namespace Orvel::Platform {

// Decodes a music file incrementally into 16-bit stereo frames at its own rate.
class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;

    [[nodiscard]] virtual std::uint32_t Rate() const = 0;
    // Frames written into the interleaved stereo span; 0 at the end; negative on a damaged stream.
    [[nodiscard]] virtual std::int64_t Decode(std::span<std::int16_t> stereo) = 0;
    // Moves to a frame (streams) or to an order (modules); Restart goes back to the start.
    [[nodiscard]] virtual bool SeekFrame(std::uint64_t frame) = 0;
    [[nodiscard]] virtual bool SeekOrder(std::int32_t order) { return order == 0 && Restart(); }
    [[nodiscard]] virtual bool Restart() = 0;
    // Where a looping piece goes on after its end (its start, or a loop point).
    [[nodiscard]] virtual bool LoopRestart() { return Restart(); }
    // Modules only: the amplification, 0..100 (50 is the player's normal level).
    virtual void SetAmplification(std::int32_t) {}
    [[nodiscard]] virtual bool IsModule() const { return false; }

protected:
    StreamDecoder() = default;
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;
};

} // namespace Orvel::Platform
