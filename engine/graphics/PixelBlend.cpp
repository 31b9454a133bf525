#include "engine/graphics/PixelBlend.h"

namespace Orvel {

// Built at compile time: 64 K entries of new alpha and colour weight.
constinit const PixelBlend::WeightTable PixelBlend::kWeightTable{};

} // namespace Orvel
