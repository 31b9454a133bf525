#pragma once

#include "engine/common/Matrix3x3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

class Direct3DDevice;
class Image;

// What the drawing API needs of the display's Direct3D renderer: the device, the scene of
// the current frame, the 2D transform stack and the record of the last failed call. The
// display implements it, so the drawing API never includes the display.
class Direct3DRenderer {
public:
    explicit Direct3DRenderer(Direct3DDevice& device) : mDevice(device) {}
    Direct3DRenderer(const Direct3DRenderer&) = delete;
    Direct3DRenderer& operator=(const Direct3DRenderer&) = delete;
    virtual ~Direct3DRenderer() = default;

    Direct3DDevice& GetDevice() { return mDevice; }

    // True when a scene is open for the current frame (the first draw of a frame opens
    // it); false while 3D drawing is not possible.
    virtual bool EnsureSceneBegun() = 0;

    // Keeps "call: reason" for a failed result; true when the result is a failure.
    bool CheckResult(std::int32_t result, const std::string& callName);
    const std::string& GetErrorText() const { return mErrorText; }

    // A non-empty stack maps every 2D draw through its top matrix.
    std::vector<Matrix3x3> mTransformStack;

protected:
    // Where a failure goes besides the error text (the display also stores it in the
    // settings); nothing by default.
    virtual void OnFailedCall(const std::string&) {}

private:
    Direct3DDevice& mDevice;
    std::string mErrorText;
};

// An image that may draw through Direct3D: the display image. It answers with its
// renderer while it is on the Direct3D road, and null otherwise.
class HardwarePathImage {
public:
    virtual ~HardwarePathImage() = default;
    virtual Direct3DRenderer* GetHardwarePath() = 0;
};

// The renderer through which drawing into the image goes, or null when the image does
// not draw through Direct3D.
Direct3DRenderer* ImageHardwarePath(Image* image);

} // namespace Orvel
