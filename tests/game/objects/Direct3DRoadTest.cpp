// Layout nodes drawn on the display's Direct3D road, read back as pixels.
#include "engine/display/DisplayFixture.h"

#include "engine/common/Matrix4x4.h"
#include "engine/display/D3DInterface.h"
#include "engine/graphics/Graphics.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/sObjSprite.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

namespace PF = Platform::PixelFormats;

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// A 3D display with one resource: "cels", two cels side by side, red then blue.
class Direct3DRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Start(PF::kX8R8G8B8, kWidth, kHeight, true);
        // The services are global, so the old ones are kept and put back in TearDown.
        saved = GetObjectServices();
        // Any path gives the same drawn picture, so no file is needed. The lambda holds this, so
        // it must not stay installed after the fixture is gone.
        GetObjectServices().loadImage = [this](const std::string&) -> std::unique_ptr<MemoryImage> {
            auto image = std::make_unique<DDImage>(*fixture.mDisplay);
            std::vector<std::uint32_t> pixels;
            // Columns 0 to 7 are red and 8 to 15 blue; two columns in the table make each half a
            // cel of 8x8.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                    pixels.push_back(x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
            image->SetPixels(pixels.data(), 16, 8, true);
            return image;
        };
        GetObjectServices().invalidate = [] {};
        ClearResourceTable();
        AddResource("cels", "cels.png", false, 2, 1);
    }
    void TearDown() override {
        // The table is emptied while the display its images were made on still exists.
        ClearResourceTable();
        GetObjectServices() = saved;
    }

    // Clears the screen, draws the node with the game's matrices and presents.
    void DrawFrame(sObj& node) {
        Graphics g(fixture.mDisplay->GetScreenImage());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ::Matrix4x4 identity;
        identity.SetIdentity();
        ::Matrix4x4 projection = identity;
        // The projection spans the 64x48 screen, so a node's coordinates are the pixels read back
        // later.
        projection.SetOrtho(kWidth, kHeight, 0.0f, 1.0f);
        g.Set3DTransforms(&identity, &projection, &identity);
        node.Draw(g);
        g.Restore3DTransforms();
        ASSERT_TRUE(fixture.mDisplay->PresentFrame(nullptr));
    }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        // The top byte of this format carries no colour, so it is masked off before comparing.
        return fixture.mDisplay->GetDrawSurface()->PixelAt(x, y) & 0xFFFFFFu;
    }

    Orvel::Test::DisplayFixture fixture;
    ObjectServices saved;
};

TEST_F(Direct3DRoadTest, SpriteShowsItsCelOnItsQuad) {
    sObjSprite sprite;
    sprite.mQuad = FloatQuad{{{{10, 10}, {30, 10}, {30, 30}, {10, 30}}}};
    sprite.mProperties = {{"_keyImg", "cels"}};
    sprite.Init();
    DrawFrame(sprite);
    // (20, 20) is the middle of the quad, which spans 10 to 30; the two points after it lie
    // outside.
    EXPECT_EQ(Pixel(20, 20), 0xFF0000u) << "cel 1";
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(Pixel(40, 20), 0u);
    // Cel columns count from 1, so 2 is the blue one.
    sprite.mCelColumn = 2;
    DrawFrame(sprite);
    EXPECT_EQ(Pixel(20, 20), 0x0000FFu) << "cel 2";
    sprite.ReleaseImages();
}

TEST_F(Direct3DRoadTest, AnimatedSpriteMovesAndFades) {
    sObjSprite sprite;
    sprite.mQuad = FloatQuad{{{{0, 10}, {10, 10}, {10, 20}, {0, 20}}}};
    sprite.mProperties = {{"_keyImg", "cels"},
                          {"_iAniKey_go", "2"},
                          {"_iAniRate_go", "10"},
                          {"_sAniKey_go_1", "t(0,0)c(255)"},
                          {"_sAniKey_go_2", "t(40,0)c(0)"},
                          {"_sAnimYet", "go"}};
    sprite.Init();
    DrawFrame(sprite);
    EXPECT_EQ(Pixel(5, 15), 0xFF0000u) << "the first key";
    // Six updates bring the slide halfway between keys 40 pixels apart, so the quad then covers x
    // 20 to 30.
    for (int tick = 0; tick < 6; ++tick)
        sprite.Update(0);
    // the colour of a frame is the one the frame before left: draw twice
    DrawFrame(sprite);
    DrawFrame(sprite);
    // halfway: 20 pixels on and half faded over black
    EXPECT_EQ(Pixel(5, 15), 0u);
    const std::uint32_t middle = Pixel(25, 15);
    // Half of 255 is about 128; the tolerance of 16 allows for the exact moment and for rounding
    // on the way to the screen.
    EXPECT_NEAR(static_cast<int>(middle >> 16), 128, 16) << std::hex << middle;
    EXPECT_EQ(middle & 0xFFFFu, 0u);
    sprite.ReleaseImages();
}

} // namespace
} // namespace Orvel
