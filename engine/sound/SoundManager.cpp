#include "engine/sound/SoundManager.h"

#include <cmath>

namespace Orvel {

std::int32_t SoundVolumeToAttenuation(const double volume) {
    const double decibels = (std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0;
    // Negative or NaN volumes fall below the silence threshold instead of into a bad cast.
    if (std::isnan(decibels) || decibels < -10000.0) {
        return -10000;
    }
    const auto attenuation = static_cast<std::int32_t>(std::fmin(decibels, 10000.0));
    return attenuation < -2000 ? -10000 : attenuation;
}

} // namespace Orvel
