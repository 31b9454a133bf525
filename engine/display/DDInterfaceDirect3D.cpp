// The Direct3D side of the display. Kept by the Direct3D renderer; this form is
// the display without a Direct3D device: the 3D capability test does not run,
// and a 3D initialisation fails so that the application falls back to 2D
// drawing.
#include "engine/display/D3DInterface.h"
#include "engine/display/DDInterface.h"

namespace Orvel {

struct DDInterface::Direct3DSide {};

void DDInterface::Direct3DSideDeleter::operator()(Direct3DSide* side) const {
    delete side;
}

D3DInterface* DDInterface::GetRenderer() {
    return nullptr;
}

D3DTester* DDInterface::GetTester() {
    return nullptr;
}

bool DDInterface::Run3DTest(Platform::Window*) {
    return false;
}

bool DDInterface::StartDirect3D() {
    mErrorText = "3D init error: no Direct3D device";
    return false;
}

bool DDInterface::Direct3DFrameFailed() const {
    return false;
}

void DDInterface::EndDirect3DScene() {}

void DDInterface::ReleaseDirect3D() {}

void DDInterface::RemoveDirect3DTextures(MemoryImage*) {}

} // namespace Orvel
