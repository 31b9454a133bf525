#pragma once

#include "engine/graphics/Rect.h"

namespace Orvel {

class Direct3DDevice;

// Keeps the device's draws inside a clip for as long as it lives. Triangles handed to the device
// are placed by its transforms, so they are clipped there rather than before: without it a part
// of the screen redrawn alone would be painted over outside the part. A clip that holds the whole
// target changes nothing on the device.
class DeviceScissor {
public:
    DeviceScissor(Direct3DDevice& device, const Rect& clip, const Rect& target);
    ~DeviceScissor();
    DeviceScissor(const DeviceScissor&) = delete;
    DeviceScissor& operator=(const DeviceScissor&) = delete;

private:
    Direct3DDevice& mDevice;
    bool mOn = false;
};

} // namespace Orvel
