#include "engine/common/ReducedRatio.h"

namespace Orvel {

void ReducedRatio::Set(std::int32_t numerator, std::int32_t denominator) {
    // 64-bit so that the most negative value cannot overflow a division.
    std::int64_t d = numerator;
    std::int64_t c = denominator;
    while (c != 0) {
        const std::int64_t r = d % c;
        d = c;
        c = r;
    }
    if (d == 0) {
        // Only 0/0 gets here: nothing to divide by.
        mNumerator = 0;
        mDenominator = 0;
        return;
    }
    mNumerator = static_cast<std::int32_t>(numerator / d);
    mDenominator = static_cast<std::int32_t>(denominator / d);
}

} // namespace Orvel
