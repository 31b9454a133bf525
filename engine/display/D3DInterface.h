#pragma once

#include "engine/app/Matrix3x3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

class Direct3DDevice;
class Image;

// The display's Direct3D renderer, as the drawing API reaches it: the device, the scene of
// the current frame, the 2D transform stack and the record of the last failed call.
class D3DInterface {
public:
    explicit D3DInterface(Direct3DDevice& device) : mDevice(device) {}
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    virtual ~D3DInterface() = default;

    Direct3DDevice& GetDevice() { return mDevice; }

    // True when a scene is open for the current frame (the first draw of a frame opens
    // it); false while 3D drawing is not possible.
    virtual bool EnsureSceneBegun() = 0;

    // Keeps "call: reason" for a failed result; true when the result is a failure.
    bool CheckResult(int32_t result, const std::string& callName);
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
    virtual D3DInterface* GetHardwarePath() = 0;
};

// The renderer through which drawing into the image goes, or null when the image does
// not draw through Direct3D.
D3DInterface* ImageHardwarePath(Image* image);

} // namespace Orvel
