#include "engine/display/D3DInterface.h"
#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/display/DirectXResultName.h"
#include "engine/display/TextureSizeRule.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/SettingsStore.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Orvel::Test {

namespace {

// A renderer over a recording device on an 800 x 600 draw surface; the device offers
// 1024-texel textures with an aspect limit of 8.
class D3DInterfaceFixture : public ::testing::Test {
protected:
    D3DInterfaceFixture()
        : surface(800 * 600, 0u), renderer([this] {
              auto device = std::make_unique<RecordingDirect3DDevice>();
              device->mCaps.maxTextureWidth = 2048;
              device->mCaps.maxTextureHeight = 2048;
              device->mCaps.maxTextureAspectRatio = 8;
              recording = device.get();
              return device;
          }) {
        source.drawSurface = {surface.data(), 800, 600, 800 * 4, D3D::PixelFormat::X8R8G8B8};
        source.drawWidth = 800;
        source.drawHeight = 600;
        source.clientWidth = 800;
        source.clientHeight = 600;
        source.minimised = [this] { return minimised; };
        EXPECT_TRUE(renderer.InitFromDisplay(source));
        recording->mCalls.clear();
    }

    // Images outlive the renderer, which drops their textures when it goes.
    MemoryImage* Image(std::int32_t width, std::int32_t height, std::uint32_t color = 0xFF336699u) {
        auto& image = images.emplace_back(std::make_unique<MemoryImage>());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), color);
        image->SetPixels(pixels.data(), width, height, true);
        return image.get();
    }

    std::vector<const RecordingDirect3DDevice::Call*> Draws() const { return recording->Named("DrawPrimitive"); }

    std::vector<std::unique_ptr<MemoryImage>> images;
    std::vector<std::uint32_t> surface;
    D3DDisplaySource source;
    bool minimised = false;
    RecordingDirect3DDevice* recording = nullptr;
    D3DInterface renderer;
};

using D3DInterfaceTest = D3DInterfaceFixture;

void ExpectVertex(const TLVertex& v, float x, float y, float u, float vv) {
    EXPECT_FLOAT_EQ(v.sx, x);
    EXPECT_FLOAT_EQ(v.sy, y);
    EXPECT_FLOAT_EQ(v.tu, u);
    EXPECT_FLOAT_EQ(v.tv, vv);
}

} // namespace

// Limits from the device's capabilities: 2048 becomes 1024, an aspect of 8 stays.
TEST_F(D3DInterfaceTest, LimitsAndFormatsFromTheDevice) {
    EXPECT_EQ(gMaxTextureWidth, 1024);
    EXPECT_EQ(gMaxTextureHeight, 1024);
    EXPECT_EQ(gMinTextureWidth, 1);
    EXPECT_EQ(gMaxTextureAspectRatio, 8);
    EXPECT_EQ(gTextureFormatFlags, 1u | 2u | 4u | 8u);

    struct Case {
        std::int32_t maxWidth, minWidth, aspect;
        bool alphaPalette;
        std::int32_t outMax, outMin, outAspect;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {0, 0, 0, true, 64, 64, 1, 15}, {2048, 0, 0, true, 1024, 1, 65536, 15}, {512, 16, 4, false, 512, 16, 4, 7}};
    for (const Case& c : cases) {
        D3DInterface other([&c] {
            auto device = std::make_unique<RecordingDirect3DDevice>();
            device->mCaps.maxTextureWidth = c.maxWidth;
            device->mCaps.maxTextureHeight = c.maxWidth;
            device->mCaps.minTextureWidth = c.minWidth;
            device->mCaps.minTextureHeight = c.minWidth;
            device->mCaps.maxTextureAspectRatio = c.aspect;
            device->mCaps.alphaPalette = c.alphaPalette;
            return device;
        });
        ASSERT_TRUE(other.InitFromDisplay(source));
        EXPECT_EQ(gMaxTextureWidth, c.outMax);
        EXPECT_EQ(gMinTextureWidth, c.outMin);
        EXPECT_EQ(gMaxTextureAspectRatio, c.outAspect);
        EXPECT_EQ(gTextureFormatFlags, c.flags);
    }
}

// The fixed states are set once per scene; a minimised window draws nothing.
TEST_F(D3DInterfaceTest, SceneOpensOnceAndSetsItsStates) {
    const Rect rect(1, 2, 3, 4);
    EXPECT_FALSE(renderer.FillRect(rect, Color(255, 0, 0), 0));
    EXPECT_FALSE(renderer.FillRect(rect, Color(255, 0, 0), 0));
    EXPECT_EQ(recording->Named("BeginScene").size(), 1u);
    const auto states = recording->Named("SetRenderState");
    std::uint32_t cull = 0;
    for (const auto* call : states) {
        if (call->state == static_cast<std::int32_t>(D3D::kCullMode)) {
            cull = call->value;
        }
    }
    EXPECT_EQ(cull, D3D::kCullNone);
    renderer.EndSceneIfBegun();
    EXPECT_EQ(recording->Named("EndScene").size(), 1u);
    EXPECT_FALSE(renderer.FillRect(rect, Color(255, 0, 0), 0));
    EXPECT_EQ(recording->Named("BeginScene").size(), 2u);
    renderer.EndSceneIfBegun();
    minimised = true;
    recording->mCalls.clear();
    EXPECT_FALSE(renderer.FillRect(rect, Color(255, 0, 0), 0));
    EXPECT_TRUE(recording->mCalls.empty());
}

// The blend state of each draw mode; a mode of 6 or more keeps the previous one.
TEST_F(D3DInterfaceTest, BlendStatesOfTheDrawModes) {
    struct Case {
        std::int32_t mode;
        std::uint32_t arg, source, dest;
    };
    const Case cases[] = {{0, D3D::kArgTexture, D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha},
                          {1, D3D::kArgTexture, D3D::kBlendSourceAlpha, D3D::kBlendOne},
                          {2, D3D::kArgTexture, D3D::kBlendZero, D3D::kBlendSourceColor},
                          {3, D3D::kArgTexture, D3D::kBlendDestColor, D3D::kBlendSourceColor},
                          {4, D3D::kArgDiffuse, D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha},
                          {5, D3D::kArgDiffuse, D3D::kBlendSourceAlpha, D3D::kBlendOne}};
    for (const Case& c : cases) {
        recording->mCalls.clear();
        renderer.SetBlendState(c.mode);
        ASSERT_EQ(recording->mCalls.size(), 3u);
        EXPECT_EQ(recording->mCalls[0].value2, c.arg) << c.mode;
        EXPECT_EQ(recording->mCalls[1].value, c.source) << c.mode;
        EXPECT_EQ(recording->mCalls[2].value, c.dest) << c.mode;
    }
    recording->mCalls.clear();
    renderer.SetBlendState(6);
    EXPECT_TRUE(recording->mCalls.empty());
}

// A 300 x 200 image drawn whole at (10, 20): two pieces on a 256- and a 64-texel texture.
TEST_F(D3DInterfaceTest, ImageDrawnInTilePieces) {
    auto image = Image(300, 200);
    renderer.DrawImage(image, 10.0f, 20.0f, Rect(0, 0, 300, 200), gWhiteColor, 0, false);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(draws[0]->vertices.size(), 4u);
    ExpectVertex(draws[0]->vertices[0], 9.5f, 19.5f, 0.0f, 0.0f);
    ExpectVertex(draws[0]->vertices[3], 265.5f, 219.5f, 1.0f, 0.78125f);
    ExpectVertex(draws[1]->vertices[0], 265.5f, 19.5f, 0.0f, 0.0f);
    ExpectVertex(draws[1]->vertices[3], 309.5f, 219.5f, 0.6875f, 0.78125f);
    EXPECT_EQ(draws[0]->primitive, D3D::kTriangleStrip);

    // An empty source rectangle draws nothing and binds no tile.
    recording->mCalls.clear();
    renderer.DrawImage(image, 10.0f, 20.0f, Rect(0, 0, 0, 200), gWhiteColor, 0, false);
    EXPECT_TRUE(Draws().empty());
    for (const auto* call : recording->Named("SetTexture")) {
        EXPECT_EQ(call->texture, nullptr);
    }
}

TEST_F(D3DInterfaceTest, MirroredAndCentredTransforms) {
    auto image = Image(10, 10);
    renderer.DrawImageMirrored(image, 100.0f, 0.0f, Rect(0, 0, 10, 10), gWhiteColor, 0, false);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Source column 0 lies between 108.5 and 109.5.
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].sx, 109.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].tu, 0.0f);
    EXPECT_FLOAT_EQ(draws[0]->vertices[2].sx, 99.5f);

    recording->mCalls.clear();
    Matrix3x3 identity;
    renderer.DrawImageTransformed(image, nullptr, gWhiteColor, 0, Rect(0, 0, 10, 10), identity, true, 50.0f, 60.0f,
                                  true);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].sx, 45.0f);
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].sy, 55.0f);
}

// A piece inside the screen is a strip, across the clip's edge too: the device's scissor keeps
// it to the clip (set before the draw, off after it), so the pixels inside the clip are those of
// the draw without one. A corner off the screen makes a fan cut to the screen; a piece wholly
// off it draws nothing.
TEST_F(D3DInterfaceTest, TransformedPiecesAgainstTheClip) {
    auto image = Image(20, 20);
    const Rect clip(0, 0, 100, 100);
    struct Case {
        float x;
        std::size_t draws;
        const char* kind;
    };
    for (const Case& c :
         {Case{10, 1, "strip"}, Case{90, 1, "strip across the clip"}, Case{790, 1, "fan"}, Case{900, 0, "none"}}) {
        recording->mCalls.clear();
        renderer.DrawImageAtFloat(image, c.x, 10.0f, Rect(0, 0, 20, 20), clip, gWhiteColor, 0);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.draws) << c.kind;
        const auto scissors = recording->Named("SetScissorRect");
        ASSERT_EQ(scissors.size(), 1u) << c.kind;
        EXPECT_EQ(scissors[0]->value, 100u);
        EXPECT_EQ(scissors[0]->value2, 100u);
        const auto& calls = recording->mCalls;
        const auto at = [&](const std::string& name, std::uint32_t value) {
            return std::find_if(calls.begin(), calls.end(), [&](const RecordingDirect3DDevice::Call& call) {
                return call.name == name &&
                       (name != "SetRenderState" || (call.state == D3D::kScissorTestEnable && call.value == value));
            });
        };
        EXPECT_LT(at("SetRenderState", 1), at("SetRenderState", 0)) << c.kind;
        if (c.draws == 0) {
            continue;
        }
        EXPECT_LT(at("SetRenderState", 1), at("DrawPrimitive", 0)) << c.kind;
        EXPECT_LT(at("DrawPrimitive", 0), at("SetRenderState", 0)) << c.kind;
        if (std::string(c.kind) != "fan") {
            EXPECT_EQ(draws[0]->primitive, D3D::kTriangleStrip) << c.kind;
            EXPECT_FLOAT_EQ(draws[0]->vertices[2].sx, c.x + 19.5f) << c.kind;
        } else {
            EXPECT_EQ(draws[0]->primitive, D3D::kTriangleFan);
            EXPECT_LE(draws[0]->vertices.size(), 8u);
            for (const TLVertex& v : draws[0]->vertices) {
                EXPECT_LE(v.sx, 800.0f);
            }
        }
    }
}

// Triangles on a single tile go in lists of 100; on two tiles a triangle in the second tile
// draws one fan there.
TEST_F(D3DInterfaceTest, TexturedTrianglesBatchesAndTiles) {
    auto small = Image(64, 64);
    std::vector<RasterVertex> triangles(250 * 3);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        triangles[i] = {static_cast<float>(i % 3) * 10.0f, static_cast<float>(i % 2) * 10.0f, 0.5f, 0.5f, 0u};
    }
    renderer.DrawTexturedTriangles(triangles.data(), 250, gWhiteColor, 0, small, 0, 0, false);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->count, 300u);
    EXPECT_EQ(draws[1]->count, 300u);
    EXPECT_EQ(draws[2]->count, 150u);
    EXPECT_EQ(draws[0]->primitive, D3D::kTriangleList);

    auto wide = Image(300, 200); // two tiles across
    recording->mCalls.clear();
    const RasterVertex inSecond[3] = {{0, 0, 0.9f, 0.1f, 0}, {10, 0, 0.95f, 0.1f, 0}, {0, 10, 0.9f, 0.5f, 0}};
    renderer.DrawTexturedTriangles(inSecond, 1, gWhiteColor, 0, wide, 0, 0, false);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->primitive, D3D::kTriangleFan);
}

TEST_F(D3DInterfaceTest, LinesRectanglesAndPolygons) {
    EXPECT_FALSE(renderer.DrawLine(0, 0, 10, 0, Color(255, 255, 255), 0));
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->vertices.size(), 3u);
    EXPECT_EQ(draws[0]->primitive, D3D::kLineStrip);
    ExpectVertex(draws[0]->vertices[2], 10.5f, 0.5f, 0, 0);

    recording->mCalls.clear();
    const IntPoint two[2] = {{0, 0}, {5, 5}};
    renderer.FillPolygon(two, nullptr, gWhiteColor, 0, 0, 0);
    EXPECT_TRUE(recording->mCalls.empty() || Draws().empty());
    // The polygon goes whole to the device, kept to the clip by its scissor.
    const IntPoint square[4] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    const Rect clip(10, 10, 20, 20);
    renderer.FillPolygon(square, &clip, gWhiteColor, 0, 0, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->vertices.size(), 4u);
    EXPECT_EQ(draws[0]->vertices[2].sx, 50.0f);
    const auto scissors = recording->Named("SetScissorRect");
    ASSERT_EQ(scissors.size(), 1u);
    EXPECT_EQ(scissors[0]->value, 20u);
    EXPECT_EQ(scissors[0]->value2, 20u);
}

// 3D: strips become lists moved to the centre origin, in batches of 100.
TEST_F(D3DInterfaceTest, Triangles3DAndFillRect3D) {
    auto image = Image(64, 64);
    std::vector<TexturedVertex3D> strip(4);
    strip[0].mX = 400.0f;
    strip[0].mY = -300.0f;
    for (std::size_t i = 1; i < 4; ++i) {
        strip[i].mX = 400.0f + static_cast<float>(i);
        strip[i].mY = -300.0f;
    }
    renderer.DrawTriangles3D(strip.data(), 2, gWhiteColor, 0, image, 0, 0, false);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->vertices3D.size(), 6u);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[0].x, -0.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[0].y, -0.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[3].x, 0.5f); // second triangle starts at A1
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[5].x, 2.5f);

    recording->mCalls.clear();
    std::vector<TexturedVertex3D> longStrip(252);
    renderer.DrawTriangles3D(longStrip.data(), 250, gWhiteColor, 0, image, 0, 0, false);
    draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2]->count, 150u);

    recording->mCalls.clear();
    renderer.FillRect3D(Rect(0, 0, 800, 600), gWhiteColor, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->vertices3D.size(), 4u);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[0].x, -400.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[0].y, -300.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[3].x, 399.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices3D[3].y, 299.5f);

    // A restore without a set puts back all-zero matrices and turns z off.
    recording->mWorld = D3D::Matrix::Identity();
    renderer.Restore3DTransforms();
    EXPECT_EQ(recording->mWorld, D3D::Matrix{});
}

// A draw with a second texture turns the second stage off again, so the draws after it show
// their own texture alone.
TEST_F(D3DInterfaceTest, SecondTextureStageEndsWithItsDraw) {
    auto mask = Image(64, 64);
    auto second = Image(32, 32, 0xFFFFFFFFu);
    std::vector<TexturedVertex3D> list(6);
    const auto check = [&](const char* what) {
        const auto draws = Draws();
        ASSERT_FALSE(draws.empty()) << what;
        bool drawnWithTwo = false;
        bool colourOff = false;
        bool alphaOff = false;
        bool unbound = false;
        for (const auto& call : recording->mCalls) {
            if (&call == draws.back())
                drawnWithTwo = !colourOff;
            if (call.name == "SetTextureStageState" && call.state == 1 && call.value == D3D::kColorOp)
                colourOff = call.value2 == D3D::kOpDisable;
            if (call.name == "SetTextureStageState" && call.state == 1 && call.value == D3D::kAlphaOp)
                alphaOff = call.value2 == D3D::kOpDisable;
            if (call.name == "SetTexture" && call.state == 1)
                unbound = call.texture == nullptr;
        }
        EXPECT_TRUE(drawnWithTwo) << what << ": the draw itself uses both stages";
        EXPECT_TRUE(colourOff) << what;
        EXPECT_TRUE(alphaOff) << what;
        EXPECT_TRUE(unbound) << what;
    };
    renderer.DrawTriangles3DTwoTexturesList(list.data(), 2, gWhiteColor, 0, mask, second, 0, 0, false);
    check("triangles");
    recording->mCalls.clear();
    renderer.DrawImageWithSecondTexture(mask, 10, 10, Rect(0, 0, 64, 64), gWhiteColor, 0, false, second, 0, 0, 1, 1, 0);
    check("image");
}

// A failed call is named, kept for the frame and stored in the settings; closing the scene
// ends the frame and its failure, and the next frame starts clean.
TEST_F(D3DInterfaceTest, FailedCallsAreKeptForThePresentation) {
    TempFolder folder;
    Platform::SettingsStore settings(folder.Path() / "settings.txt");
    source.settings = &settings;
    ASSERT_TRUE(renderer.InitFromDisplay(source));
    recording->mDrawPrimitiveResult = static_cast<std::int32_t>(0x80004005u);
    EXPECT_TRUE(renderer.FillRect(Rect(0, 0, 5, 5), gWhiteColor, 0));
    EXPECT_EQ(gDirectXErrorText, "DrawPrimitive (Rect): DSERR_GENERIC");
    EXPECT_EQ(settings.ReadString("Test3D\\RuntimeError"), "DrawPrimitive (Rect): DSERR_GENERIC");
    renderer.EndSceneIfBegun();
    EXPECT_EQ(gDirectXErrorText, "");
    EXPECT_EQ(settings.ReadString("Test3D\\RuntimeError"), "DrawPrimitive (Rect): DSERR_GENERIC");
    recording->mDrawPrimitiveResult = 0;
    EXPECT_FALSE(renderer.FillRect(Rect(0, 0, 5, 5), gWhiteColor, 0));
    EXPECT_EQ(gDirectXErrorText, "");
    renderer.EndSceneIfBegun();
}

// Texture upload: a changed pixel re-uploads into the same textures, a changed size makes
// new ones, a palette upload attaches its fresh palette; read-back follows the format.
TEST_F(D3DInterfaceTest, TextureUploadAndReadBack) {
    auto image = Image(64, 64, 0x80F00000u);
    image->mTextureFlags = kTexturePrefer4444;
    ASSERT_TRUE(renderer.EnsureImageTextures(*image));
    TextureTileGrid* grid = image->mTextureGrid;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->mFormat, kGridFormatA4R4G4B4);
    const Direct3DTexture* texture = grid->mTiles[0].texture.get();
    std::vector<std::uint32_t> back(64 * 64, 1u);
    ASSERT_TRUE(renderer.ReadPixelsFromTextures(*image, back.data()));
    EXPECT_EQ(back[0], 0x80F00000u);

    image->GetPixels()[5] = 0xFF000000u;
    image->MarkPixelsChanged();
    EXPECT_FALSE(renderer.ReadPixelsFromTextures(*image, back.data())); // stale
    ASSERT_TRUE(renderer.EnsureImageTextures(*image));
    EXPECT_EQ(image->mTextureGrid->mTiles[0].texture.get(), texture);
    EXPECT_EQ(renderer.TexturedImageCount(), 1u);
    renderer.RemoveImageTextures(image);
    EXPECT_EQ(image->mTextureGrid, nullptr);
    EXPECT_EQ(renderer.TexturedImageCount(), 0u);
}

// The software device behind the renderer: an image drawn 1:1 shows its pixels exactly,
// and an additive rectangle adds its colour weighted by its alpha.
TEST(D3DInterfaceSoftwareTest, DrawsThePixels) {
    MemoryImage image; // outlives the renderer
    std::vector<std::uint32_t> surface(64 * 48, 0xFF000000u);
    D3DInterface renderer;
    D3DDisplaySource source;
    source.drawSurface = {surface.data(), 64, 48, 64 * 4, D3D::PixelFormat::X8R8G8B8};
    source.drawWidth = 64;
    source.drawHeight = 48;
    source.clientWidth = 64;
    source.clientHeight = 48;
    ASSERT_TRUE(renderer.InitFromDisplay(source));
    std::vector<std::uint32_t> pixels(20 * 10);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 1234567u & 0xFFFFFFu);
    }
    image.SetPixels(pixels.data(), 20, 10, true);
    image.mTextureFlags = kTextureNever565; // opaque images would otherwise take 16-bit texels
    renderer.DrawImage(&image, 3.0f, 4.0f, Rect(0, 0, 20, 10), gWhiteColor, 0, false);
    EXPECT_FALSE(renderer.FillRect(Rect(40, 0, 4, 4), Color(0x40, 0x20, 0x10, 0x80), 1));
    renderer.EndSceneIfBegun();
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            ASSERT_EQ(surface[static_cast<std::size_t>((y + 4) * 64 + x + 3)] & 0xFFFFFFu,
                      pixels[static_cast<std::size_t>(y * 20 + x)] & 0xFFFFFFu)
                << x << "," << y;
        }
    }
    EXPECT_EQ(surface[static_cast<std::size_t>(1 * 64 + 41)] & 0xFFFFFFu, 0x201008u);
    EXPECT_EQ(surface[static_cast<std::size_t>(1 * 64 + 45)], 0xFF000000u);
}

// A software renderer on a 64 x 48 surface, whose images are palettised pictures of one colour
// each, 64 x 64: one texture each, holding texels and the 32-bit copy the device samples.
class D3DTextureBudgetTest : public ::testing::Test {
protected:
    D3DTextureBudgetTest() : surface(64 * 48, 0xFF000000u) {
        source.drawSurface = {surface.data(), 64, 48, 64 * 4, D3D::PixelFormat::X8R8G8B8};
        source.drawWidth = 64;
        source.drawHeight = 48;
        source.clientWidth = 64;
        source.clientHeight = 48;
        EXPECT_TRUE(renderer.InitFromDisplay(source));
    }
    ~D3DTextureBudgetTest() override { renderer.ReleaseAll(); }

    MemoryImage& Picture(std::uint32_t color) {
        auto& image = images.emplace_back(std::make_unique<MemoryImage>());
        std::vector<std::uint32_t> pixels(64 * 64, color);
        image->SetPixels(pixels.data(), 64, 64, true);
        image->mTextureFlags = kTextureNever565;
        EXPECT_TRUE(image->ConvertToPalette());
        return *image;
    }
    // One frame drawing the pictures at the surface's origin, one over the other.
    void Frame(std::initializer_list<MemoryImage*> drawn) {
        for (MemoryImage* image : drawn) {
            renderer.DrawImage(image, 0.0f, 0.0f, Rect(0, 0, 64, 48), gWhiteColor, 0, false);
        }
        renderer.EndSceneIfBegun();
    }

    std::vector<std::unique_ptr<MemoryImage>> images; // outlive the renderer's textures
    std::vector<std::uint32_t> surface;
    D3DDisplaySource source;
    D3DInterface renderer;
};

// Over the budget, the textures of the picture drawn longest ago go first; drawn again, a
// picture is uploaded again and shows its own pixels. Pictures drawn in the ending frame keep
// theirs even over the budget, and so do pictures whose textures hold their only pixels.
TEST_F(D3DTextureBudgetTest, LetsTheLeastRecentlyDrawnTexturesGo) {
    MemoryImage& red = Picture(0xFFC01010u);
    MemoryImage& green = Picture(0xFF10C010u);
    MemoryImage& blue = Picture(0xFF1010C0u);
    Frame({&red});
    // The palette indices at their padded pitch, the palette and the 32-bit sampling copy.
    const std::int64_t perPicture = 64 * (64 + 16) + 1024 + 64 * 64 * 4;
    ASSERT_EQ(renderer.HeldTextureBytes(), perPicture);
    renderer.SetTextureBudget(perPicture * 5 / 2);

    Frame({&green});
    Frame({&blue});
    EXPECT_EQ(red.mTextureGrid, nullptr);
    EXPECT_NE(green.mTextureGrid, nullptr);
    EXPECT_NE(blue.mTextureGrid, nullptr);
    EXPECT_EQ(renderer.TexturedImageCount(), 2u);
    EXPECT_EQ(renderer.HeldTextureBytes(), 2 * perPicture);
    EXPECT_EQ(renderer.EvictedTextureCount(), 1);

    Frame({&red});
    EXPECT_EQ(surface[10 * 64 + 10] & 0xFFFFFFu, 0xC01010u);
    EXPECT_EQ(surface[47 * 64 + 63] & 0xFFFFFFu, 0xC01010u);
    EXPECT_NE(red.mTextureGrid, nullptr);
    EXPECT_EQ(green.mTextureGrid, nullptr) << "green was drawn before blue";
    EXPECT_NE(blue.mTextureGrid, nullptr);
    EXPECT_EQ(renderer.EvictedTextureCount(), 2);

    EXPECT_EQ(renderer.PeakFrameTextureBytes(), perPicture);
    // A frame that needs more than the budget keeps all it drew.
    Frame({&red, &green, &blue});
    EXPECT_EQ(renderer.TexturedImageCount(), 3u);
    EXPECT_EQ(renderer.PeakFrameTextureBytes(), 3 * perPicture);
    EXPECT_EQ(surface[10 * 64 + 10] & 0xFFFFFFu, 0x1010C0u);
    EXPECT_EQ(renderer.EvictedTextureCount(), 2);

    // Textures that are a picture's only pixels stay; the others go.
    renderer.SetTextureBudget(perPicture / 2);
    MemoryImage& released = Picture(0xFF808080u);
    released.mReleaseRequested = true;
    Frame({&released});
    ASSERT_EQ(released.mBits, nullptr);
    EXPECT_EQ(renderer.TexturedImageCount(), 1u);
    Frame({&green});
    EXPECT_NE(released.mTextureGrid, nullptr);
    EXPECT_NE(green.mTextureGrid, nullptr);
    Frame({&blue});
    EXPECT_NE(released.mTextureGrid, nullptr);
    EXPECT_EQ(green.mTextureGrid, nullptr);
    EXPECT_EQ(surface[10 * 64 + 10] & 0xFFFFFFu, 0x1010C0u);
    EXPECT_EQ(renderer.EvictedTextureCount(), 6);
}

// A 32-bit picture's textures read its pixels in place: they hold nothing, so no budget lets
// them go, and a release of the software pixels keeps the pixels they read.
TEST_F(D3DTextureBudgetTest, TexturesReadingTheirPicturesPixelsHoldNothing) {
    renderer.SetTextureBudget(1);
    std::vector<std::uint32_t> pixels(64 * 64, 0x80C01010u);
    MemoryImage& viewed = *images.emplace_back(std::make_unique<MemoryImage>());
    viewed.SetPixels(pixels.data(), 64, 64, true);
    viewed.mReleaseRequested = true;
    Frame({&viewed});
    ASSERT_NE(viewed.mTextureGrid, nullptr);
    EXPECT_NE(viewed.mBits, nullptr);
    EXPECT_EQ(renderer.HeldTextureBytes(), 0);
    EXPECT_EQ(surface[10 * 64 + 10] & 0xFFFFFFu, 0x600808u);
    Frame({&Picture(0xFF10C010u)});
    Frame({&Picture(0xFF1010C0u)});
    EXPECT_NE(viewed.mTextureGrid, nullptr);
    EXPECT_EQ(renderer.EvictedTextureCount(), 1) << "the first palettised picture";
}

// Without a budget every texture stays.
TEST_F(D3DTextureBudgetTest, NoBudgetKeepsEveryTexture) {
    renderer.SetTextureBudget(0);
    std::vector<MemoryImage*> drawn;
    for (std::uint32_t i = 0; i < 6; ++i) {
        drawn.push_back(&Picture(0xFF000000u | (i * 0x203040u)));
        Frame({drawn.back()});
    }
    EXPECT_EQ(renderer.TexturedImageCount(), 6u);
    EXPECT_EQ(renderer.EvictedTextureCount(), 0);
}

} // namespace Orvel::Test
