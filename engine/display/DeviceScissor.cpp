/*
 * Cuts the clip to the target and, if less than the whole target is left, sets it as the device's
 * scissor rectangle until destruction.
 */
#include "engine/display/DeviceScissor.h"

#include "engine/graphics/Direct3DDevice.h"

namespace Orvel {

DeviceScissor::DeviceScissor(Direct3DDevice& device, const Rect& clip, const Rect& target) : mDevice(device) {
    const Rect kept = clip.Intersection(target);
    if (kept.mX == target.mX && kept.mY == target.mY && kept.mWidth == target.mWidth &&
        kept.mHeight == target.mHeight) {
        return;
    }
    D3D::ScissorRect rect;
    if (kept.mWidth > 0 && kept.mHeight > 0) {
        rect = {kept.mX, kept.mY, kept.mX + kept.mWidth, kept.mY + kept.mHeight};
    }
    // The rectangle is set before the test is enabled; the destructor switches the test off only
    // if both calls succeeded.
    mOn = mDevice.SetScissorRect(rect) == D3D::kOk && mDevice.SetRenderState(D3D::kScissorTestEnable, 1) == D3D::kOk;
}

DeviceScissor::~DeviceScissor() {
    if (mOn) {
        (void)mDevice.SetRenderState(D3D::kScissorTestEnable, 0);
    }
}

} // namespace Orvel
