#include "engine/graphics/Direct3DRenderer.h"

#include "engine/graphics/Image.h"

namespace Orvel {

bool Direct3DRenderer::CheckResult(std::int32_t result, const std::string& callName) {
    if (result >= 0) {
        return false;
    }
    mErrorText = callName + ": error " + std::to_string(result);
    OnFailedCall(mErrorText);
    return true;
}

Direct3DRenderer* ImageHardwarePath(Image* image) {
    if (image == nullptr || !image->UsesHardwarePath()) {
        return nullptr;
    }
    auto* const target = dynamic_cast<HardwarePathImage*>(image);
    return target != nullptr ? target->GetHardwarePath() : nullptr;
}

} // namespace Orvel
