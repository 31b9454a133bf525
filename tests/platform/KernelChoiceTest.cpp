#include "platform/KernelChoice.h"

#include "platform/Diagnostics.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Orvel::Test {

using Platform::KernelChoice;
using Platform::KernelSet;

class KernelChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Diagnostics::SetEchoToStderr(false); }
    void TearDown() override { Platform::Diagnostics::SetEchoToStderr(true); }
};

TEST_F(KernelChoiceTest, VariablesNarrowTheSetButNeverWidenIt) {
    struct Case {
        std::string_view plain;
        std::string_view kernels;
        KernelSet widest;
        KernelSet expected;
    };
    const Case cases[] = {
        {"", "", KernelSet::Avx2, KernelSet::Avx2},
        {"", "", KernelSet::Sse2, KernelSet::Sse2},
        {"1", "", KernelSet::Avx2, KernelSet::Plain},
        // The old switch wins over the new one.
        {"1", "avx2", KernelSet::Avx2, KernelSet::Plain},
        {"0", "", KernelSet::Avx2, KernelSet::Avx2},
        {"", "plain", KernelSet::Avx2, KernelSet::Plain},
        {"", "sse2", KernelSet::Avx2, KernelSet::Sse2},
        {"", "avx2", KernelSet::Avx2, KernelSet::Avx2},
        // A set the processor lacks falls back to what it has.
        {"", "avx2", KernelSet::Sse2, KernelSet::Sse2},
        {"", "sse2", KernelSet::Plain, KernelSet::Plain},
        {"", "plain", KernelSet::Sse2, KernelSet::Plain},
        // Unknown names change nothing.
        {"", "AVX2", KernelSet::Avx2, KernelSet::Avx2},
        {"", "neon", KernelSet::Sse2, KernelSet::Sse2},
        // AVX-512 is the widest where the processor has it, and each narrower set can be named.
        {"", "", KernelSet::Avx512, KernelSet::Avx512},
        {"", "avx512", KernelSet::Avx512, KernelSet::Avx512},
        {"", "avx2", KernelSet::Avx512, KernelSet::Avx2},
        {"", "sse2", KernelSet::Avx512, KernelSet::Sse2},
        {"1", "avx512", KernelSet::Avx512, KernelSet::Plain},
        {"", "avx512", KernelSet::Avx2, KernelSet::Avx2},
        {"", "avx512", KernelSet::Sse2, KernelSet::Sse2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KernelChoice::FromSettings(c.plain, c.kernels, c.widest), c.expected)
            << "ORVEL_PLAIN_KERNELS=" << c.plain << " ORVEL_KERNELS=" << c.kernels;
    }
}

TEST_F(KernelChoiceTest, ChosenSetIsOneTheProcessorRuns) {
    EXPECT_LE(static_cast<int>(KernelChoice::Chosen()), static_cast<int>(KernelChoice::Widest()));
    EXPECT_EQ(KernelChoice::Plain(), KernelChoice::Chosen() == KernelSet::Plain);
    // The AVX-512 set runs the AVX2 kernels where a kernel has no AVX-512 form.
    EXPECT_EQ(KernelChoice::Avx2(), KernelChoice::Chosen() >= KernelSet::Avx2);
    EXPECT_EQ(KernelChoice::Avx512(), KernelChoice::Chosen() == KernelSet::Avx512);
}

} // namespace Orvel::Test
