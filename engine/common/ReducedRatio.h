#pragma once

#include <cstdint>

namespace Orvel {

// A fraction kept divided by the greatest common divisor of its parts (aspect ratios).
class ReducedRatio {
public:
    ReducedRatio() = default;
    ReducedRatio(std::int32_t numerator, std::int32_t denominator) { Set(numerator, denominator); }

    void Set(std::int32_t numerator, std::int32_t denominator);

    bool operator==(const ReducedRatio&) const = default;

    std::int32_t mNumerator = 1;
    std::int32_t mDenominator = 1;
};

} // namespace Orvel
