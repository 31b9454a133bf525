/*
 * Finds the renderer an image draws through, giving null for a null image or one off the hardware
 * path.
 */
#include "engine/graphics/Direct3DRenderer.h"

#include "engine/graphics/Image.h"

namespace Orvel {

Direct3DRenderer* ImageHardwarePath(Image* image) {
    if (image == nullptr || !image->UsesHardwarePath()) {
        return nullptr;
    }
    auto* const target = dynamic_cast<HardwarePathImage*>(image);
    return target != nullptr ? target->GetHardwarePath() : nullptr;
}

} // namespace Orvel
