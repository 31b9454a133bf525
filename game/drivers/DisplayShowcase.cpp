#include "game/drivers/DisplayShowcase.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Graphics.h"
#include "platform/VirtualKey.h"

#include <numbers>
#include <stdexcept>

namespace Orvel {

namespace {

using Pixels = std::vector<std::uint32_t>;

template <class Pick>
Pixels MakePixels(std::int32_t width, std::int32_t height, Pick&& pick) {
    Pixels pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                pick(x, y);
        }
    }
    return pixels;
}

} // namespace

DisplayShowcase::DisplayShowcase(OrvelAppBase& app) : mApp(app) {
    if (app.GetDisplay() == nullptr)
        throw std::logic_error("the display scene needs the application's display");
    MakeImages();
    mFont = std::make_unique<SysFont>("DejaVu Sans", 16, true, false, false);
}

// The images go before the display they were made for, which the application ends later.
DisplayShowcase::~DisplayShowcase() = default;

void DisplayShowcase::Update() {
    Widget::Update();
    Invalidate();
}

void DisplayShowcase::OnKeyDown(std::int32_t key) {
    if (key == Platform::VK_ESCAPE)
        mApp.ShutDownApplication();
}

void DisplayShowcase::MakeImages() {
    const Pixels checker = MakePixels(
        64, 64, [](std::int32_t x, std::int32_t y) { return (x / 8 + y / 8) % 2 == 0 ? 0xFFFFFF00u : 0xFF000000u; });
    const Pixels disc = MakePixels(64, 64, [](std::int32_t x, std::int32_t y) {
        const std::int32_t dx = x - 32;
        const std::int32_t dy = y - 32;
        return dx * dx + dy * dy < 24 * 24 ? 0xFFFF00FFu : 0x00000000u;
    });
    const Pixels quadrants{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // The cursor: cyan with a black rim, on transparent.
    const Pixels cursor = MakePixels(16, 16, [](std::int32_t x, std::int32_t y) {
        if (x == 0 || y == 0 || x == 15 || y == 15)
            return 0xFF000000u;
        return 0xFF00FFFFu;
    });
    DDInterface& display = *mApp.GetDisplay();
    mChecker = std::make_unique<DDImage>(display);
    mChecker->SetPixels(checker.data(), 64, 64, true);
    mDisc = std::make_unique<DDImage>(display);
    mDisc->SetPixels(disc.data(), 64, 64, true);
    mQuadrants = std::make_unique<DDImage>(display);
    mQuadrants->SetPixels(quadrants.data(), 2, 2, true);
    mCursor = std::make_unique<MemoryImage>(&mApp);
    mCursor->SetPixels(cursor.data(), 16, 16, true);
}

void DisplayShowcase::Draw(Graphics& g) {
    const std::int32_t width = mWidth;
    const std::int32_t height = mHeight;
    // Background and the three primaries.
    g.SetColor(Color(30, 40, 90, 255));
    g.FillRect(0, 0, width, height);
    g.SetColor(Color(255, 0, 0, 255));
    g.FillRect(20, 20, 100, 60);
    g.SetColor(Color(0, 255, 0, 255));
    g.FillRect(130, 20, 100, 60);
    g.SetColor(Color(0, 0, 255, 255));
    g.FillRect(240, 20, 100, 60);
    // Half-transparent white over the right half of the blue box.
    g.SetColor(Color(255, 255, 255, 128));
    g.FillRect(290, 20, 50, 60);
    // Additive red over the green box's right half: yellow.
    g.SetDrawMode(kDrawAdditive);
    g.SetColor(Color(255, 0, 0, 255));
    g.FillRect(180, 20, 50, 60);
    g.SetDrawMode(kDrawNormal);

    // Images: opaque, translucent, rotated a quarter turn and a half of one, stretched.
    g.DrawImage(mChecker.get(), 20, 100);
    g.DrawImage(mDisc.get(), 100, 100);
    g.DrawImageRotated(mChecker.get(), 200, 100, std::numbers::pi / 4, 32, 32);
    g.SetFastStretch(true);
    g.DrawImageStretched(mQuadrants.get(), 320, 100, 128, 128);

    // Lines (the drawing API has none; the image draws them): a white horizontal one, a
    // moving orange diagonal and an antialiased one.
    DDImage* const screen = mApp.GetScreenImage();
    screen->DrawLine(20, 260, 300, 260, Color(255, 255, 255, 255), 0);
    const double shift = static_cast<double>(mFrame++ % 40);
    screen->DrawLine(20 + shift, 280, 120 + shift, 340, Color(255, 160, 0, 255), 0);
    screen->DrawLineAntialiased(200, 280, 300, 350, Color(255, 255, 255, 255), 0);

    // Text.
    g.SetFont(mFont.get());
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(mApp.Is3DModeOn() ? u"Orvel on the Direct3D road" : u"Orvel on the DirectDraw road", 20, 400);

    if (mApp.Is3DModeOn())
        DrawDirect3DQuads(g);
}

// Drawn only by the Direct3D device: a tinted image, an additive one and a quad whose
// texture is scrolled by half its width, wrapping.
void DisplayShowcase::DrawDirect3DQuads(Graphics& g) {
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 0, 0, 255));
    g.DrawImage(mChecker.get(), 480, 20);
    g.SetColorizeImages(false);
    g.SetColor(Color(255, 255, 255, 255));
    g.SetDrawMode(kDrawAdditive);
    g.DrawImage(mDisc.get(), 560, 20);
    g.SetDrawMode(kDrawNormal);
    // The quads of the 3D layer lie on the far plane of an orthographic projection of the
    // screen, as the game's object layer sets it.
    ::Matrix4x4 identity;
    identity.SetIdentity();
    ::Matrix4x4 projection = identity;
    projection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
    g.Set3DTransforms(&identity, &projection, &identity);
    const FloatQuad quad{{FloatPoint{480.0f, 100.0f}, FloatPoint{608.0f, 100.0f}, FloatPoint{608.0f, 228.0f},
                          FloatPoint{480.0f, 228.0f}}};
    g.DrawImageQuadScrolled(mQuadrants.get(), quad, 0.5f, 0.0f);
    g.Restore3DTransforms();
}

} // namespace Orvel
