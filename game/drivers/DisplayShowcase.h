#pragma once

#include "engine/widgets/Widget.h"

#include <cstdint>
#include <memory>

namespace Orvel {

class DDImage;
class Graphics;
class MemoryImage;
class OrvelAppBase;
class SysFont;

// The run program's picture on the engine's DirectDraw display, as the application's root
// widget: each frame a scene drawn through the drawing API onto the display's screen image
// (fills, translucent fills, opaque and translucent images, rotated and stretched images,
// lines, system-font text), shown with the application's software cursor. On the Direct3D
// road (the application's 3D mode, after the 3D capability test passed) the scene adds
// tinted, additive and wrapped textured quads. tests/e2e/DisplayRoad.cmake checks pixels of
// this scene.
class DisplayShowcase final : public Widget {
public:
    // Where the run program puts the pointer, so that the software cursor shows there (the
    // end-to-end check reads pixels at this place): the middle of the 640 x 480 screen, where
    // a fresh X server's pointer lies over a window centred on it.
    static constexpr std::int32_t kCursorX = 320;
    static constexpr std::int32_t kCursorY = 240;

    // Made once the application's display is up: the images are the display's own.
    explicit DisplayShowcase(OrvelAppBase& app);
    DisplayShowcase(const DisplayShowcase&) = delete;
    DisplayShowcase& operator=(const DisplayShowcase&) = delete;
    ~DisplayShowcase() override;

    // The cursor image for the application's custom cursor (owned here).
    MemoryImage* GetCursorImage() const { return mCursor.get(); }

    void Update() override;
    void Draw(Graphics& g) override;
    void OnKeyDown(std::int32_t key) override;

private:
    void MakeImages();
    void DrawDirect3DQuads(Graphics& g);

    OrvelAppBase& mApp;
    long mFrame = 0;                     // frames drawn: the moving line steps once a frame
    std::unique_ptr<DDImage> mChecker;   // opaque 64 x 64, yellow and black 8-pixel squares
    std::unique_ptr<DDImage> mDisc;      // magenta disc on transparent, 64 x 64
    std::unique_ptr<DDImage> mQuadrants; // 2 x 2: red, green / blue, white
    std::unique_ptr<MemoryImage> mCursor;
    std::unique_ptr<SysFont> mFont;
};

} // namespace Orvel
