#pragma once

#include "engine/common/Matrix3x3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Direct3DDevice;
class Image;

// What the drawing API needs of the display's Direct3D renderer: the device, the scene of
// the current frame, the result check every call goes through and the 2D transform stack.
// The display implements it, so the drawing API never includes the display.
class Direct3DRenderer {
public:
    Direct3DRenderer() = default;
    Direct3DRenderer(const Direct3DRenderer&) = delete;
    Direct3DRenderer& operator=(const Direct3DRenderer&) = delete;
    virtual ~Direct3DRenderer() = default;

    // Valid once EnsureSceneBegun has answered true.
    virtual Direct3DDevice& GetDevice() = 0;
    // True when a scene is open for the current frame (the first draw of a frame opens it);
    // false while 3D drawing is not possible.
    virtual bool EnsureSceneBegun() = 0;
    // Records "call: reason" for a failed result; true when the result is a failure.
    virtual bool CheckResult(std::int32_t result, std::string_view callName) = 0;

    // A non-empty stack maps every 2D draw through its top matrix.
    std::vector<Matrix3x3> mTransformStack;
};

// An image that may draw through Direct3D: the display image. It answers with its renderer
// while it is on the Direct3D road, and null otherwise.
class HardwarePathImage {
public:
    virtual ~HardwarePathImage() = default;
    virtual Direct3DRenderer* GetHardwarePath() = 0;
};

// The renderer through which drawing into the image goes, or null when the image does not
// draw through Direct3D.
Direct3DRenderer* ImageHardwarePath(Image* image);

} // namespace Orvel
