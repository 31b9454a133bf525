#include "platform/KernelChoice.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

using Platform::KernelChoice;
using Platform::KernelLevel;

// ORVEL_PLAIN_KERNELS=1 wins; ORVEL_KERNELS lowers the level but never raises it above what
// the CPU has; unknown values and unset variables leave the widest.
TEST(KernelChoiceTest, SettingsPickTheLevel) {
    struct Case {
        const char* kernels;
        const char* plainKernels;
        KernelLevel widest;
        KernelLevel expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, KernelLevel::Avx2, KernelLevel::Avx2},
        {nullptr, nullptr, KernelLevel::Sse2, KernelLevel::Sse2},
        {nullptr, "1", KernelLevel::Avx2, KernelLevel::Plain},
        {nullptr, "0", KernelLevel::Avx2, KernelLevel::Avx2},
        {"avx2", "1", KernelLevel::Avx2, KernelLevel::Plain},
        {"plain", nullptr, KernelLevel::Avx2, KernelLevel::Plain},
        {"sse2", nullptr, KernelLevel::Avx2, KernelLevel::Sse2},
        {"avx2", nullptr, KernelLevel::Avx2, KernelLevel::Avx2},
        {"avx2", nullptr, KernelLevel::Sse2, KernelLevel::Sse2},
        {"sse2", nullptr, KernelLevel::Plain, KernelLevel::Plain},
        {"fastest", nullptr, KernelLevel::Avx2, KernelLevel::Avx2},
        {"", nullptr, KernelLevel::Sse2, KernelLevel::Sse2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KernelChoice::FromSettings(c.kernels, c.plainKernels, c.widest), c.expected)
            << (c.kernels != nullptr ? c.kernels : "(unset)") << " / "
            << (c.plainKernels != nullptr ? c.plainKernels : "(unset)");
    }
}

// The process's level never exceeds what the CPU runs.
TEST(KernelChoiceTest, LevelStaysWithinTheCpu) {
    EXPECT_LE(static_cast<int>(KernelChoice::Level()), static_cast<int>(KernelChoice::Widest()));
    EXPECT_EQ(KernelChoice::Plain(), KernelChoice::Level() == KernelLevel::Plain);
}

} // namespace
} // namespace Orvel::Test
