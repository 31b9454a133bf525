/*
 * Holds an image's surface lock for the object's lifetime, trying for it only when software
 * drawing is allowed and a surface exists.
 */
#include "engine/display/SurfaceLock.h"

#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"

namespace Orvel {

SurfaceLock::SurfaceLock(DDImage& image) : mImage(image) {
    if (image.IsNoSoftwareDrawing() || image.GetOrCreateSurface() == nullptr || !image.AcquireSurfaceLock()) {
        return;
    }
    // Set whether or not a layout is found, so the destructor releases the lock in both cases.
    mLocked = true;
    mLayout = SurfaceLayout::From(image.GetSurfaceDesc(), image.GetDisplay());
}

SurfaceLock::~SurfaceLock() {
    if (mLocked) {
        static_cast<void>(mImage.ReleaseSurfaceLock());
    }
}

} // namespace Orvel
