#include "engine/display/D3DInterface.h"

#include "engine/graphics/Image.h"

namespace Orvel {

bool D3DInterface::CheckResult(int32_t result, const std::string& callName) {
    if (result >= 0) {
        return false;
    }
    mErrorText = callName + ": error " + std::to_string(result);
    OnFailedCall(mErrorText);
    return true;
}

D3DInterface* ImageHardwarePath(Image* image) {
    if (image == nullptr || !image->UsesHardwarePath()) {
        return nullptr;
    }
    auto* const target = dynamic_cast<HardwarePathImage*>(image);
    return target != nullptr ? target->GetHardwarePath() : nullptr;
}

} // namespace Orvel
