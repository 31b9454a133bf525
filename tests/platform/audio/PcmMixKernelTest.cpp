// The AVX2 mixing runs against their plain twin, value for value.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/KernelChoice.h"
#include "platform/audio/PcmMixAvx2.h"
#include "platform/audio/PcmMixKernel.h"

namespace Orvel::Test {
namespace {

using Platform::KernelChoice;
using Platform::KernelSet;

#if defined(ORVEL_HAS_AVX2_KERNELS)

using MixKernel = std::size_t (*)(const std::uint8_t*, std::uint64_t, std::uint64_t, std::size_t, std::int32_t*,
                                  std::int32_t, std::int32_t);

class PcmMixKernelTest : public ::testing::Test {
protected:
    std::mt19937 mRandom{20261216};

    std::uint64_t Pick(std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(mRandom);
    }

    // Samples of any value, the extremes often (where a product could overflow).
    std::vector<std::uint8_t> Samples(std::size_t count) {
        std::vector<std::int16_t> samples(count);
        for (std::int16_t& s : samples) {
            const std::uint64_t kind = Pick(0, 3);
            s = kind == 0   ? std::int16_t{-32768}
                : kind == 1 ? std::int16_t{32767}
                            : static_cast<std::int16_t>(Pick(0, 65535));
        }
        std::vector<std::uint8_t> bytes(count * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    }

    // Runs the AVX2 kernel and the plain run over the frames it leaves against the plain run
    // alone, on random sounds, rates, starting points, lengths and gains.
    template <class Source>
    void ExpectTwins(MixKernel kernel, std::size_t channels) {
        for (int round = 0; round < 4000; ++round) {
            const std::size_t frames = Pick(2, 300);
            const std::vector<std::uint8_t> data = Samples(frames * channels);
            // Rates from a fifth of the output rate to four times it, and exactly it with a fraction.
            const std::uint64_t step =
                round % 5 == 0 ? std::uint64_t{1} << 32 : Pick(std::uint64_t{1} << 30, std::uint64_t{1} << 34);
            const std::uint64_t start = Pick(0, (std::uint64_t{frames - 1} << 32) - 1);
            // Every frame read needs the one after inside the data.
            const std::uint64_t room = ((std::uint64_t{frames - 1} << 32) - start + step - 1) / step;
            const auto count = static_cast<std::size_t>(Pick(0, std::min<std::uint64_t>(room, 37)));
            const auto gainLeft = static_cast<std::int32_t>(round % 7 == 0 ? 65536 : Pick(0, 65536));
            const auto gainRight = static_cast<std::int32_t>(round % 11 == 0 ? 65536 : Pick(0, 65536));
            std::vector<std::int32_t> plain(count * 2 + 2);
            for (std::int32_t& v : plain) {
                v = static_cast<std::int32_t>(Pick(0, 200000)) - 100000;
            }
            std::vector<std::int32_t> wide = plain;
            Platform::MixPcmRun<Source, true>(data.data(), start, step, count, plain.data(), gainLeft, gainRight);
            const std::size_t done = kernel(data.data(), start, step, count, wide.data(), gainLeft, gainRight);
            ASSERT_EQ(done, count / 4 * 4);
            Platform::MixPcmRun<Source, true>(data.data(), start + done * step, step, count - done,
                                              wide.data() + 2 * done, gainLeft, gainRight);
            ASSERT_EQ(wide, plain) << "round " << round << " frames " << frames << " count " << count << " step "
                                   << step << " start " << start;
        }
    }
};

TEST_F(PcmMixKernelTest, MonoMatchesThePlainRun) {
    if (KernelChoice::Widest() < KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    ExpectTwins<Platform::PcmSamples::Signed16Mono>(&Platform::PcmMixAvx2::Signed16Mono, 1);
}

TEST_F(PcmMixKernelTest, StereoMatchesThePlainRun) {
    if (KernelChoice::Widest() < KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    ExpectTwins<Platform::PcmSamples::Signed16Stereo>(&Platform::PcmMixAvx2::Signed16Stereo, 2);
}

#endif

} // namespace
} // namespace Orvel::Test
