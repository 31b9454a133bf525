/*
 * Draws through Graphics onto a display started in 3D mode, presents the frame and reads the draw
 * surface back. The parameterised suite repeats each drawing on a memory image and compares the
 * two pictures channel by channel. The other tests check blending, matrices, clipping, layering,
 * textures, a failed call and the capability test that settles the mode. Pixels of the draw
 * surface are read only after PresentFrame, because a draw leaves the renderer's scene open.
 */
#include "DisplayFixture.h"

#include "engine/common/Matrix4x4.h"
#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/D3DTester.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RasterVertex.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

namespace PF = Platform::PixelFormats;

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// The sources every case may draw: an opaque picture, a translucent one, a cut-out.
struct Sources {
    // Borrowed pointers: the fixture owns the images of the display road, the test's own locals
    // serve the memory road, and both outlive the call to Paint.
    Image* opaque;
    Image* translucent;
    Image* cutOut;
};

// Opaque pictures become R5G6B5 textures on the Direct3D road: the gradient keeps to values
// that survive the trip (the top bits repeated below), so both roads start from the same texels.
std::uint32_t Keep565(std::uint32_t value, std::uint32_t bits) {
    // With 5 bits, 0x44 keeps the top 0x40 and gains 0x40 >> 5 = 2 below it, giving 0x42. Cutting
    // that to 5 bits and widening it again gives 0x42 once more.
    const std::uint32_t top = value >> (8 - bits) << (8 - bits);
    return top | top >> bits;
}

// Width and height must be at least 2, since the steps divide by width - 1 and height - 1. With a
// width of 16 the red steps are 255 / 15 = 17 before Keep565 rounds them, so x = 1 gives 17 and is
// stored as 16.
std::vector<std::uint32_t> Gradient(std::int32_t width, std::int32_t height, std::uint32_t alpha) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            pixels.push_back(alpha << 24 | Keep565(static_cast<std::uint32_t>(x * 255 / (width - 1)), 5) << 16 |
                             Keep565(static_cast<std::uint32_t>(y * 255 / (height - 1)), 6) << 8 | Keep565(0x40u, 5));
    return pixels;
}

// Each third diagonal is fully transparent and the rest fully opaque. With no alpha in between
// nothing has to be blended, which is why the cut-out case can demand an exact match.
std::vector<std::uint32_t> CutOut(std::int32_t size) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x)
            pixels.push_back((x + y) % 3 == 0 ? 0x00000000u : 0xFFE0A030u);
    return pixels;
}

struct RoadCase {
    const char* name;
    std::function<void(Graphics&, const Sources&)> draw;
    std::int32_t tolerance; // per channel: blending rounds differently on the two roads
};

// Paint hands each case a filled background and the colour white, so a case sets only the state it
// is about. Draws that blend, tint or add are allowed a difference of 2, the mirrored one 1, and
// plain copies and opaque fills none.
const RoadCase kRoadCases[] = {
    {"OpaqueImage", [](Graphics& g, const Sources& s) { g.DrawImage(s.opaque, 5, 7); }, 0},
    {"TranslucentImage", [](Graphics& g, const Sources& s) { g.DrawImage(s.translucent, 20, 3); }, 2},
    {"CutOutImage", [](Graphics& g, const Sources& s) { g.DrawImage(s.cutOut, 30, 20); }, 0},
    {"TintedImage",
     [](Graphics& g, const Sources& s) {
         g.SetColorizeImages(true);
         g.SetColor(Color(255, 128, 64, 255));
         g.DrawImage(s.opaque, 2, 2);
     },
     2},
    {"AdditiveImage",
     [](Graphics& g, const Sources& s) {
         g.SetDrawMode(1);
         g.DrawImage(s.translucent, 10, 10);
     },
     2},
    // Mirrored texture coordinates run backwards and land a rounding unit off the texel
    // centres; a texel off would differ by a whole gradient step (17).
    {"MirroredImage", [](Graphics& g, const Sources& s) { g.DrawImageMirror(s.opaque, 12, 4, true); }, 1},
    {"ImageRegion", [](Graphics& g, const Sources& s) { g.DrawImageRegion(s.opaque, 40, 30, Rect(4, 2, 9, 7)); }, 0},
    {"ClippedImage",
     [](Graphics& g, const Sources& s) {
         // The image covers x 2 to 17 and y 3 to 14, the clip x 8 to 27 and y 8 to 17. What
         // remains is x 8 to 17 and y 8 to 14, so the cut falls on the left and top edges, where
         // the texture coordinates must move along with the clipped corner.
         g.SetClipRect(8, 8, 20, 10);
         g.DrawImage(s.opaque, 2, 3);
     },
     0},
    {"OpaqueFill",
     [](Graphics& g, const Sources&) {
         g.SetColor(Color(10, 200, 30, 255));
         g.FillRect(3, 4, 25, 17);
     },
     0},
    {"TranslucentFill",
     [](Graphics& g, const Sources&) {
         g.SetColor(Color(250, 20, 90, 100));
         g.FillRect(0, 0, 40, 30);
     },
     2},
};

// The same drawing through Graphics onto the display's screen image on the Direct3D road and
// onto a memory image must give the same picture.
class Direct3DRoad : public ::testing::TestWithParam<RoadCase>, public DisplayFixture {
protected:
    void SetUp() override { Start(PF::kX8R8G8B8, kWidth, kHeight, true); }

    static void Paint(Image& target, const Sources& sources, const RoadCase& road) {
        Graphics g(&target);
        // This is 0x283C50, the value the comparison below counts as background. Both roads need
        // it under the draw, since blended cases mix with what is already there.
        g.SetColor(Color(40, 60, 80, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetColor(Color(255, 255, 255, 255));
        road.draw(g, sources);
    }
};

TEST_P(Direct3DRoad, GraphicsGivesTheMemoryRoadsPicture) {
    const RoadCase& road = GetParam();
    DDImage* screen = mDisplay->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    // If the screen image were on the software path, the comparison would pass without Direct3D
    // having drawn anything.
    ASSERT_TRUE(screen->UsesHardwarePath());
    // MakeImage keeps each image in the fixture behind its own pointer, so the addresses stay good
    // while more images are added and until the frame is presented.
    const Sources onDisplay{&MakeImage(16, 12, Gradient(16, 12, 0xFF)), &MakeImage(16, 16, Gradient(16, 16, 0x80)),
                            &MakeImage(8, 8, CutOut(8))};
    Paint(*screen, onDisplay, road);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;

    MemoryImage opaque(&mHost), translucent(&mHost), cutOut(&mHost), memory(&mHost);
    const auto opaquePixels = Gradient(16, 12, 0xFF);
    const auto translucentPixels = Gradient(16, 16, 0x80);
    const auto cutOutPixels = CutOut(8);
    opaque.SetPixels(opaquePixels.data(), 16, 12, true);
    translucent.SetPixels(translucentPixels.data(), 16, 16, true);
    cutOut.SetPixels(cutOutPixels.data(), 8, 8, true);
    const std::vector<std::uint32_t> black(kWidth * kHeight, 0xFF000000u);
    memory.SetPixels(black.data(), kWidth, kHeight, true);
    Paint(memory, {&opaque, &translucent, &cutOut}, road);

    const Platform::DirectDrawSurface& surface = *mDisplay->GetDrawSurface();
    std::int32_t worst = 0;
    std::string where;
    std::int32_t notBackground = 0;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            // The top byte is masked off on both sides, because an X8R8G8B8 surface gives it no
            // meaning while the memory image keeps alpha there.
            const std::uint32_t got = surface.PixelAt(x, y) & 0xFFFFFFu;
            const std::uint32_t want = memory.GetPixels()[y * kWidth + x] & 0xFFFFFFu;
            // Two roads that both drew nothing would agree perfectly; this count catches that
            // case.
            notBackground += got != 0x283C50u ? 1 : 0;
            for (const int shift : {0, 8, 16}) {
                // The channels are compared one at a time: in a difference of whole pixels, one
                // step of red would weigh 65536 steps of blue.
                const auto diff = std::abs(static_cast<std::int32_t>((got >> shift) & 0xFF) -
                                           static_cast<std::int32_t>((want >> shift) & 0xFF));
                // Only a strictly larger difference replaces the place, so the message names the
                // first pixel, row by row, that shows the worst one.
                if (diff > worst) {
                    worst = diff;
                    where = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    EXPECT_LE(worst, road.tolerance) << "at " << where;
    EXPECT_GT(notBackground, 0) << "the draw reached the surface";
    EXPECT_TRUE(surface.PaddingIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, Direct3DRoad, ::testing::ValuesIn(kRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DisplayDirect3D : public ::testing::Test, public DisplayFixture {};

TEST_F(DisplayDirect3D, AdditiveFillsAddTheColourWeightedByItsAlpha) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(40, 60, 80, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetDrawMode(1);
    g.SetColor(Color(100, 100, 200, 128));
    g.FillRect(10, 5, 30, 30);
    g.SetColor(Color(250, 250, 250, 255));
    g.FillRect(50, 5, 4, 4);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr));
    const Platform::DirectDrawSurface& surface = *mDisplay->GetDrawSurface();
    // 40 + 100 x 128 / 255, 60 + 100 x 128 / 255, 80 + 200 x 128 / 255; then saturation.
    const std::uint32_t added = surface.PixelAt(20, 20) & 0xFFFFFFu;
    // 100 x 128 / 255 is about 50.2 and 200 x 128 / 255 about 100.4. The margin of 1 leaves the
    // direction of rounding open.
    EXPECT_NEAR(static_cast<int>(added >> 16), 90, 1);
    EXPECT_NEAR(static_cast<int>(added >> 8 & 0xFF), 110, 1);
    EXPECT_NEAR(static_cast<int>(added & 0xFF), 180, 1);
    // 40 + 250, 60 + 250 and 80 + 250 all exceed 255 and must stop there; a channel that wrapped
    // would show 34 for red.
    EXPECT_EQ(surface.PixelAt(51, 6) & 0xFFFFFFu, 0xFFFFFFu);
    // Column 9 is the last one left of the fill, so the additive draw must not have touched it.
    EXPECT_EQ(surface.PixelAt(9, 20) & 0xFFFFFFu, 0x283C50u);
}

TEST_F(DisplayDirect3D, TheGamesMatricesPlaceThe3DFillOnTheScreen) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    Matrix4x4 identity;
    identity.SetIdentity();
    Matrix4x4 projection = identity;
    // The projection spans exactly the size of the picture, so one unit of the 3D fill is one
    // pixel.
    projection.SetOrtho(kWidth, kHeight, 0.0f, 1.0f);
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    g.Set3DTransforms(&identity, &projection, &identity);
    g.SetColor(Color(255, 0, 0, 255));
    g.FillRect3D(10, 5, 20, 12);
    // Puts the transforms back before the frame is presented, so they apply to the one fill only.
    g.Restore3DTransforms();
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;
    const Platform::DirectDrawSurface& surface = *mDisplay->GetDrawSurface();
    std::vector<std::string> wrong;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            // The 3D layer's half-pixel shift is taken with y pointing up, so its edges fall
            // half a pixel below the 2D fill's: the rows 6 to 17.
            const bool inside = x >= 10 && x < 30 && y >= 6 && y < 18;
            if ((surface.PixelAt(x, y) & 0xFFFFFFu) != (inside ? 0xFF0000u : 0u)) {
                wrong.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels, first " << wrong.front();
}

// A part of the screen redrawn alone: the game's quads, placed by its matrices, keep to the clip
// as its texts and fills do, so what lies outside the part stays as it was.
TEST_F(DisplayDirect3D, QuadsKeepToTheClip) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    Matrix4x4 identity;
    identity.SetIdentity();
    Matrix4x4 projection = identity;
    projection.SetOrtho(kWidth, kHeight, 0.0f, 1.0f);
    DDImage& sprite = MakeImage(8, 8, 0xFFFF0000u);
    Graphics g(mDisplay->GetScreenImage());
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(255, 255, 255, 255));
    // The clip is set before the transforms and must go on holding while they are in force.
    g.LimitClip(Rect(10, 5, 20, 12));
    g.Set3DTransforms(&identity, &projection, &identity);
    // Well beyond the screen on every side, however the matrices turn it.
    constexpr float kW = kWidth;
    constexpr float kH = kHeight;
    FloatQuad whole;
    // The corners go round the quad in order, from -64 to 128 across and from -48 to 96 down, so
    // the screen lies wholly inside and the clip alone decides what turns red.
    whole.corners = {FloatPoint{-kW, -kH}, FloatPoint{2 * kW, -kH}, FloatPoint{2 * kW, 2 * kH},
                     FloatPoint{-kW, 2 * kH}};
    g.DrawImageCelQuad(&sprite, whole, 1, 1);
    g.Restore3DTransforms();
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;
    const Platform::DirectDrawSurface& surface = *mDisplay->GetDrawSurface();
    std::int32_t inside = 0;
    std::vector<std::string> outside;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const bool red = (surface.PixelAt(x, y) & 0xFFFFFFu) == 0xFF0000u;
            // The clip counts in screen pixels, so the part is rows 5 to 16, without the
            // half-pixel shift that moves the edges of the 3D fill in the test before.
            const bool inPart = x >= 10 && x < 30 && y >= 5 && y < 17;
            inside += red && inPart ? 1 : 0;
            if (red && !inPart) {
                outside.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // An empty list of outside pixels would also result if the quad had vanished altogether, so
    // the part must be filled completely: 240 pixels.
    EXPECT_EQ(inside, 20 * 12);
    EXPECT_TRUE(outside.empty()) << outside.size() << " pixels outside the clip, first " << outside.front();
}

// A frame redrawn in two parts far apart, each pass drawing the screen under the part, a sprite
// as textured triangles and over them a panel that covers the screen, as a dialog over a menu
// does. The sprite lies in the first part only: the second pass, clipped to its own part, must
// leave the panel already drawn over the sprite alone, so the panel stays on top everywhere.
TEST_F(DisplayDirect3D, APanelDrawnAfterASpriteStaysOnTopInEveryPart) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    DDImage& sprite = MakeImage(8, 8, 0xFF00FF00u);
    // Each pass makes its own Graphics, so the clip of one part is gone before the next pass
    // begins.
    const auto pass = [&](const std::optional<Rect>& part) {
        Graphics g(mDisplay->GetScreenImage());
        if (part)
            g.LimitClip(*part);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        // Each vertex holds a position, then texture coordinates from 0 to 1. The sprite spans 4
        // to 20 both ways, inside the first part, which spans 2 to 22, and clear of the second,
        // which starts at x = 40.
        const RasterVertex a{4.0f, 4.0f, 0.0f, 0.0f, 0}, b{20.0f, 4.0f, 1.0f, 0.0f, 0};
        const RasterVertex c{20.0f, 20.0f, 1.0f, 1.0f, 0}, d{4.0f, 20.0f, 0.0f, 1.0f, 0};
        // Two triangles share the diagonal from a to c, which takes six vertices; the count passed
        // to the draw is of triangles.
        const std::array<RasterVertex, 6> quad{a, b, c, c, d, a};
        g.DrawTrianglesTex(&sprite, quad.data(), 2);
        g.SetColor(Color(255, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
    };
    pass(std::nullopt);
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;
    // Both parts go into one frame before the present, so the sprite of the second pass is issued
    // after the panel of the first. Triangles that escaped the second clip would leave green on
    // that panel.
    pass(Rect(2, 2, 20, 20));
    pass(Rect(40, 30, 20, 12));
    ASSERT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;
    const Platform::DirectDrawSurface& surface = *mDisplay->GetDrawSurface();
    std::vector<std::string> notPanel;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            if ((surface.PixelAt(x, y) & 0xFFFFFFu) != 0xFF0000u) {
                notPanel.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    EXPECT_TRUE(notPanel.empty()) << notPanel.size() << " pixels not the panel's, first " << notPanel.front();
}

TEST_F(DisplayDirect3D, AFailedCallInTheFrameFailsThePresentAndLeaves3D) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    Graphics g(mDisplay->GetScreenImage());
    g.FillRect(0, 0, 4, 4);
    // The fill has opened a scene, so the failure reported next falls into a frame that is under
    // way.
    ASSERT_TRUE(mDisplay->GetRenderer()->SceneOpen());
    // CheckResult returns true for a failed result. The failure is remembered, and the next
    // present returns false and takes the display out of 3D mode.
    EXPECT_TRUE(mDisplay->GetRenderer()->CheckResult(D3D::kErrGeneric, "DrawPrimitive"));
    EXPECT_FALSE(mDisplay->PresentFrame(nullptr));
    EXPECT_FALSE(mDisplay->Is3DMode());
    EXPECT_FALSE(mDisplay->GetScreenImage()->UsesHardwarePath());
    // The error text is global, so it is emptied here to keep it out of the messages of later
    // tests.
    gDirectXErrorText.clear();
}

TEST_F(DisplayDirect3D, ImagesLeaveTheRendererWhenTheyDie) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    {
        // Made by hand and not with MakeImage, which would keep it alive in the fixture. It dies
        // at the end of this block while the display lives on, and the hook set in Start has the
        // display drop its textures.
        DDImage sprite(*mDisplay);
        const auto pixels = Gradient(8, 8, 0xFF);
        sprite.SetPixels(pixels.data(), 8, 8, true);
        Graphics g(mDisplay->GetScreenImage());
        g.DrawImage(&sprite, 1, 1);
        EXPECT_EQ(mDisplay->GetRenderer()->TexturedImageCount(), 1u);
    }
    EXPECT_EQ(mDisplay->GetRenderer()->TexturedImageCount(), 0u);
    // The sprite died between its draw and the present, and the frame that used it must still go
    // through.
    EXPECT_TRUE(mDisplay->PresentFrame(nullptr));
}

// A translucent picture's textures read the picture's own pixels: the renderer holds no texels
// for it, a release of the software pixels keeps them (they are the only copy), and pixels
// changed in place or replaced by a buffer of another size show in the next frame.
TEST_F(DisplayDirect3D, TranslucentPicturesAreSampledFromTheirOwnPixels) {
    Start(PF::kX8R8G8B8, kWidth, kHeight, true);
    DDImage& sprite = MakeImage(20, 12, 0x80FF0000u);
    Graphics g(mDisplay->GetScreenImage());
    // Draws one whole frame and returns the pixel at (5, 5), which lies inside the picture placed
    // at (3, 2). The background is painted anew each time, so nothing of the frame before shows
    // through the translucent picture.
    auto frame = [&](std::uint32_t background) {
        g.SetColor(Color(static_cast<std::int32_t>(background >> 16 & 0xFF),
                         static_cast<std::int32_t>(background >> 8 & 0xFF),
                         static_cast<std::int32_t>(background & 0xFF)));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetColor(Color(255, 255, 255, 255));
        g.DrawImage(&sprite, 3, 2);
        EXPECT_TRUE(mDisplay->PresentFrame(nullptr)) << gDirectXErrorText;
        return mDisplay->GetDrawSurface()->PixelAt(5, 5) & 0xFFFFFFu;
    };
    // Alpha 0x80 of full red over black is 255 x 128 / 255 = 128, or 0x80.
    EXPECT_EQ(frame(0x000000u), 0x800000u);
    ASSERT_NE(sprite.mTextureGrid, nullptr);
    EXPECT_EQ(sprite.mTextureGrid->HeldBytes(), 0);
    EXPECT_EQ(mDisplay->GetRenderer()->HeldTextureBytes(), 0);

    sprite.ReleaseSoftwarePixels();
    ASSERT_NE(sprite.mBits, nullptr);
    EXPECT_EQ(frame(0x000000u), 0x800000u);

    std::fill_n(sprite.GetPixels(), 20 * 12, 0x800000FFu);
    // Writing through GetPixels alone tells the image nothing; this call has to follow a change
    // made in place.
    sprite.MarkPixelsChanged();
    EXPECT_EQ(frame(0x000000u), 0x000080u);

    auto larger = std::make_unique<std::uint32_t[]>(30 * 20 + 1);
    std::fill_n(larger.get(), 30 * 20, 0xFF00FF00u);
    sprite.AdoptPixels(std::move(larger), 30, 20, true);
    EXPECT_EQ(frame(0x000000u), 0x00FF00u);
    // This is the last pixel of the new 30 x 20 picture, at (32, 21). The old one ended at (22,
    // 13), so the new size has been taken up as well as the new colour.
    EXPECT_EQ(mDisplay->GetDrawSurface()->PixelAt(3 + 29, 2 + 19) & 0xFFFFFFu, 0x00FF00u);
}

TEST_F(DisplayDirect3D, TheCapabilityTestDecidesTheModeAndIsCached) {
    TempFolder folder;
    // The store outlives both rounds, and it is what carries the result of the first start over to
    // the second.
    Platform::SettingsStore store(folder.Path() / "settings.txt");
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "second start" : "first start");
        // Each round has a fixture of its own, a fresh device and display. Start is not used,
        // because the test settings must be in place before InitDisplay runs.
        DisplayFixture fixture;
        fixture.mDevice = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kX8R8G8B8);
        fixture.mDisplay = std::make_unique<DDInterface>(fixture.mHost, *fixture.mDevice);
        DisplaySettings& settings = fixture.mDisplay->Settings();
        settings.mWidth = kWidth;
        settings.mHeight = kHeight;
        settings.m3DTestPending = true;
        settings.mSettingsStore = &store;
        bool hookCalled = false;
        fixture.mDisplay->mOnUncached3DTest = [&hookCalled] { hookCalled = true; };
        fixture.mWindow.Create({});
        ASSERT_EQ(fixture.mDisplay->InitDisplay(&fixture.mWindow, true), DDInterface::RESULT_OK)
            << fixture.mDisplay->GetErrorText();
        ASSERT_NE(fixture.mDisplay->GetTester(), nullptr);
        EXPECT_TRUE(fixture.mDisplay->GetTester()->HasNoFailureOrWarning());
        EXPECT_TRUE(fixture.mDisplay->Is3DMode());
        EXPECT_TRUE(fixture.mDisplay->GetScreenImage()->UsesHardwarePath());
        // The first start runs the test and calls the hook. The second finds the result in the
        // store, so it does neither and still ends in 3D mode.
        EXPECT_EQ(fixture.mDisplay->Tested3DWithoutCache(), !cached);
        EXPECT_EQ(hookCalled, !cached);
        EXPECT_EQ(store.ReadDword("Test3D\\Version"), 2u);
    }
}

TEST_F(DisplayDirect3D, AFailingCapabilityTestKeepsTheDisplayIn2D) {
    mDevice = Platform::DisplayDevice::MakeHeadless(1280, 1024, PF::kX8R8G8B8);
    mDisplay = std::make_unique<DDInterface>(mHost, *mDevice);
    DisplaySettings& settings = mDisplay->Settings();
    settings.m3DTestPending = true;
    // The factory supplies the device that the capability test examines, here one that ignores
    // blending.
    settings.mDirect3DDeviceFactory = [] {
        auto device = std::make_unique<SoftwareDirect3DDevice>();
        device->SetFaults({.ignoreBlending = true});
        return device;
    };
    mWindow.Create({});
    // A failed capability test is not a failed start: InitDisplay still reports success and the
    // display carries on in 2D.
    ASSERT_EQ(mDisplay->InitDisplay(&mWindow, true), DDInterface::RESULT_OK);
    EXPECT_EQ(mDisplay->GetTester()->FailureReason(), "Alpha blend Not Supported");
    EXPECT_FALSE(mDisplay->Is3DMode());
    EXPECT_FALSE(mDisplay->GetScreenImage()->UsesHardwarePath());
}

} // namespace
} // namespace Orvel::Test
