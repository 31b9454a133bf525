#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/KernelChoice.h"
#include "platform/audio/PcmFormat.h"
#include "platform/audio/PcmMixAvx2.h"

namespace Orvel::Platform {

// Positions through a sound are frames in 32.32 fixed point; a step of 1 << 32 plays one source
// frame per output frame. Gains are Q16 (65536 = unity).
namespace PcmSamples {

inline std::int32_t Read16(const std::uint8_t* bytes) {
    std::int16_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Policies that read one channel of frame i as a 16-bit value.
struct Unsigned8Mono {
    static std::int32_t Left(const std::uint8_t* data, std::size_t i) { return (std::int32_t{data[i]} - 128) * 256; }
    static std::int32_t Right(const std::uint8_t* data, std::size_t i) { return Left(data, i); }
};
struct Unsigned8Stereo {
    static std::int32_t Left(const std::uint8_t* data, std::size_t i) {
        return (std::int32_t{data[2 * i]} - 128) * 256;
    }
    static std::int32_t Right(const std::uint8_t* data, std::size_t i) {
        return (std::int32_t{data[2 * i + 1]} - 128) * 256;
    }
};
struct Signed16Mono {
    static std::int32_t Left(const std::uint8_t* data, std::size_t i) { return Read16(data + 2 * i); }
    static std::int32_t Right(const std::uint8_t* data, std::size_t i) { return Left(data, i); }
};
struct Signed16Stereo {
    static std::int32_t Left(const std::uint8_t* data, std::size_t i) { return Read16(data + 4 * i); }
    static std::int32_t Right(const std::uint8_t* data, std::size_t i) { return Read16(data + 4 * i + 2); }
};

} // namespace PcmSamples

// Adds count output frames read from data at position, advancing by step. With Interpolate the
// frame after each read one must exist: the caller splits runs at the end of the data.
template <class Source, bool Interpolate>
void MixPcmRun(const std::uint8_t* data, std::uint64_t position, const std::uint64_t step, const std::size_t count,
               std::int32_t* out, const std::int32_t gainLeft, const std::int32_t gainRight) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(position >> 32);
        std::int32_t left = Source::Left(data, index);
        std::int32_t right = Source::Right(data, index);
        if constexpr (Interpolate) {
            const auto fraction = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
            left += ((Source::Left(data, index + 1) - left) * fraction) >> 15;
            right += ((Source::Right(data, index + 1) - right) * fraction) >> 15;
        }
        out[2 * i] += (left * gainLeft) >> 16;
        out[2 * i + 1] += (right * gainRight) >> 16;
        position += step;
    }
}

// MixPcmRun with interpolation, 16-bit sounds through the AVX2 kernels where they run (whole
// fours of frames), the rest by the plain run.
template <class Source>
void MixPcmInterpolatedRun(const std::uint8_t* data, const std::uint64_t position, const std::uint64_t step,
                           const std::size_t count, std::int32_t* out, const std::int32_t gainLeft,
                           const std::int32_t gainRight) {
    std::size_t done = 0;
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (KernelChoice::Avx2()) {
        if constexpr (std::is_same_v<Source, PcmSamples::Signed16Mono>) {
            done = PcmMixAvx2::Signed16Mono(data, position, step, count, out, gainLeft, gainRight);
        } else if constexpr (std::is_same_v<Source, PcmSamples::Signed16Stereo>) {
            done = PcmMixAvx2::Signed16Stereo(data, position, step, count, out, gainLeft, gainRight);
        }
    }
#endif
    MixPcmRun<Source, true>(data, position + done * step, step, count - done, out + 2 * done, gainLeft, gainRight);
}

// The same for one frame whose following frame is given explicitly (the wrap of a loop, or
// the last frame held).
template <class Source>
void MixPcmEdgeFrame(const std::uint8_t* data, const std::uint64_t position, const std::size_t nextIndex,
                     std::int32_t* out, const std::int32_t gainLeft, const std::int32_t gainRight) {
    const auto index = static_cast<std::size_t>(position >> 32);
    const auto fraction = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
    std::int32_t left = Source::Left(data, index);
    std::int32_t right = Source::Right(data, index);
    left += ((Source::Left(data, nextIndex) - left) * fraction) >> 15;
    right += ((Source::Right(data, nextIndex) - right) * fraction) >> 15;
    out[0] += (left * gainLeft) >> 16;
    out[1] += (right * gainRight) >> 16;
}

// Calls body with the sample policy of a playable format.
template <class Body>
void WithPcmSamples(const PcmFormat& format, Body&& body) {
    if (format.bitsPerSample == 8) {
        if (format.channels == 1) {
            body(PcmSamples::Unsigned8Mono{});
        } else {
            body(PcmSamples::Unsigned8Stereo{});
        }
    } else if (format.channels == 1) {
        body(PcmSamples::Signed16Mono{});
    } else {
        body(PcmSamples::Signed16Stereo{});
    }
}

} // namespace Orvel::Platform
