#pragma once

#include "engine/display/SurfaceLayout.h"

#include <optional>

namespace Orvel {

class DDImage;

// One acquire of a display image's surface lock for the length of a surface routine,
// with the layout of the locked surface. Not usable (nothing is drawn) when the image
// may not be drawn in software, its surface cannot be made or locked, or the surface's
// depth has no routines.
class SurfaceLock {
public:
    explicit SurfaceLock(DDImage& image);
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    ~SurfaceLock();

    bool IsLocked() const { return mLocked; }
    // The layout, or null when nothing can be drawn.
    const SurfaceLayout* Layout() const { return mLayout ? &*mLayout : nullptr; }

private:
    DDImage& mImage;
    bool mLocked = false;
    std::optional<SurfaceLayout> mLayout;
};

// Calls body with a value of the surface's pixel type: std::uint16_t or std::uint32_t.
template <class Body>
void ForPixelType(const SurfaceLayout& layout, Body&& body) {
    if (layout.bits == 16) {
        body(std::uint16_t{});
    } else {
        body(std::uint32_t{});
    }
}

} // namespace Orvel
