#include "engine/sound/SoundManager.h"

#include <cmath>

namespace Orvel {

std::int32_t SoundVolumeToAttenuation(const double volume) {
    const auto attenuation = static_cast<std::int32_t>((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    return attenuation < -2000 ? -10000 : attenuation;
}

} // namespace Orvel
