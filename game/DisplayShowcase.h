#pragma once

#include "platform/ddraw/DirectDrawTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

namespace Platform {
class DisplayDevice;
class Window;
} // namespace Platform

class DDImage;
class DDInterface;
class Graphics;
class MemoryImage;
class SysFont;

// The run program's picture on the engine's DirectDraw display: the display built on the
// program's window with a desktop in the chosen layout, and each frame a scene drawn
// through the drawing API onto the display's surfaces (fills, translucent fills, opaque
// and translucent images, rotated and stretched images, lines, system-font text), shown
// with the software cursor. On the Direct3D road (the display's 3D mode, after the 3D
// capability test passed) the scene adds tinted, additive and wrapped textured quads.
// tests/e2e/DisplayRoad.cmake checks pixels of this scene.
class DisplayShowcase {
public:
    // Scene layout (the end-to-end check reads pixels at these places).
    static constexpr std::int32_t kCursorX = 520;
    static constexpr std::int32_t kCursorY = 380;

    DisplayShowcase(Platform::Window& window, std::unique_ptr<Platform::DisplayDevice> device);
    DisplayShowcase(const DisplayShowcase&) = delete;
    DisplayShowcase& operator=(const DisplayShowcase&) = delete;
    ~DisplayShowcase();

    // Builds the display at the window's size, on the Direct3D road when direct3D is set
    // (refused when the 3D capability test fails); false with the reason in error.
    [[nodiscard]] bool Start(std::int32_t width, std::int32_t height, bool windowed, bool direct3D, std::string& error);
    // Draws the scene for this frame and presents it; false when the present failed.
    [[nodiscard]] bool DrawFrame(long frame);

private:
    class Host;

    void MakeImages();
    void DrawScene(long frame);
    void DrawDirect3DQuads(Graphics& g);

    Platform::Window& mWindow;
    std::unique_ptr<Platform::DisplayDevice> mDevice;
    std::unique_ptr<Host> mHost;
    std::unique_ptr<DDInterface> mDisplay;
    std::unique_ptr<DDImage> mChecker;   // opaque 64 x 64, yellow and black 8-pixel squares
    std::unique_ptr<DDImage> mDisc;      // magenta disc on transparent, 64 x 64
    std::unique_ptr<DDImage> mQuadrants; // 2 x 2: red, green / blue, white
    std::unique_ptr<MemoryImage> mCursor;
    std::unique_ptr<SysFont> mFont;
};

} // namespace Orvel
