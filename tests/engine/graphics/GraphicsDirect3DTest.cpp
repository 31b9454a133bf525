/*
 * Draws through Graphics onto a recording screen and checks which calls arrive, with which
 * vertices and state. Polygons go straight to the recorded Direct3D device, while triangles,
 * quads, 3D rectangles and transforms arrive as operations of the display image, so there are two
 * separate call lists to look at. The translation also takes two ways: polygons and rectangles
 * have it added to their coordinates, quads hand it on as an offset. Plain memory images are drawn
 * on as well, to show that their pixels stay as they were.
 */
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

#include "support/RecordingDisplay.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::RecordingDirect3DDevice;
using Test::RecordingDisplayImage;

class GraphicsDirect3D : public ::testing::Test {
protected:
    // Operations of the image are recorded in its own mCalls, and calls on the device in
    // mDevice.mCalls, which DeviceCalls returns.
    RecordingDisplayImage mScreen{640, 480};
    Image mTexture;
    Image mSecond;

    void SetUp() override {
        // 4 by 2 cels make each cel 16 by 16 pixels, which is 0.25 of the texture across and 0.5
        // down. The cel cases below depend on these shares.
        mTexture.mWidth = 64;
        mTexture.mHeight = 32;
        mTexture.mCelColumns = 4;
        mTexture.mCelRows = 2;
    }
    const std::vector<RecordingDirect3DDevice::Call>& DeviceCalls() { return mScreen.mDevice.mCalls; }
};

const std::vector<FloatPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(GraphicsDirect3D, FillPolygonDrawsAFanStraightOnTheDevice) {
    Graphics g(&mScreen);
    g.Translate(5, 7);
    g.SetColor(Color(10, 20, 30, 128));
    g.FillPolygon(kSquare.data(), 4);
    const auto& calls = DeviceCalls();
    // The order matters: the blend states and the empty texture must be set before the draw for
    // them to apply to it.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "SetRenderState");
    EXPECT_EQ(calls[0].state, static_cast<std::int32_t>(D3D::kSourceBlend));
    EXPECT_EQ(calls[0].value, static_cast<std::uint32_t>(D3D::kBlendSourceAlpha));
    EXPECT_EQ(calls[1].state, static_cast<std::int32_t>(D3D::kDestBlend));
    EXPECT_EQ(calls[1].value, static_cast<std::uint32_t>(D3D::kBlendInverseSourceAlpha));
    EXPECT_EQ(calls[2].name, "SetTexture");
    EXPECT_EQ(calls[2].texture, nullptr);
    EXPECT_EQ(calls[3].name, "DrawPrimitive");
    EXPECT_EQ(calls[3].primitive, D3D::kTriangleFan);
    EXPECT_EQ(calls[3].vertexFormat, 0x1C4u);
    ASSERT_EQ(calls[3].vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const TLVertex& v = calls[3].vertices[i];
        EXPECT_FLOAT_EQ(v.sx, kSquare[i].x + 5);
        EXPECT_FLOAT_EQ(v.sy, kSquare[i].y + 7);
        EXPECT_FLOAT_EQ(v.sz, 0.0f);
        EXPECT_FLOAT_EQ(v.rhw, 1.0f);
        // Alpha 128, red 10, green 20 and blue 30 are the bytes 80, 0A, 14 and 1E.
        EXPECT_EQ(v.color, 0x800A141Eu);
        EXPECT_EQ(v.specular, 0u);
        EXPECT_FLOAT_EQ(v.tu, 0.0f);
        EXPECT_FLOAT_EQ(v.tv, 0.0f);
    }
    EXPECT_TRUE(mScreen.mD3D.mFailedCalls.empty());
}

TEST_F(GraphicsDirect3D, FillPolygonBlendFollowsTheDrawMode) {
    struct Case {
        std::int32_t mode;
        std::uint32_t dest;
    };
    for (const Case& c : {Case{0, D3D::kBlendInverseSourceAlpha}, Case{1, D3D::kBlendOne}, Case{2, D3D::kBlendOne}}) {
        // The device lives as long as the fixture, so the calls of the case before would otherwise
        // be counted again.
        mScreen.mDevice.mCalls.clear();
        Graphics g(&mScreen);
        g.SetDrawMode(c.mode);
        g.FillPolygon(kSquare.data(), 3);
        ASSERT_EQ(DeviceCalls().size(), 4u);
        EXPECT_EQ(DeviceCalls()[1].value, c.dest) << c.mode;
        EXPECT_EQ(DeviceCalls()[3].vertices.size(), 3u);
    }
}

TEST_F(GraphicsDirect3D, FillPolygonMapsThroughTheTopTransformAfterTheTranslation) {
    Matrix3x3 matrix;
    matrix.Scale(2.0f, 3.0f);
    mScreen.mD3D.mTransformStack.push_back(matrix);
    Graphics g(&mScreen);
    g.Translate(1, 1);
    g.FillPolygon(kSquare.data(), 4);
    ASSERT_EQ(DeviceCalls().size(), 4u);
    // Corner 2 is (10, 10). Translated first it is (11, 11), and scaled then (22, 33). The other
    // order would give (21, 31).
    EXPECT_FLOAT_EQ(DeviceCalls()[3].vertices[2].sx, 22.0f);
    EXPECT_FLOAT_EQ(DeviceCalls()[3].vertices[2].sy, 33.0f);
}

TEST_F(GraphicsDirect3D, FillPolygonDrawsNothingOffTheDirect3DRoad) {
    {
        Graphics g(&mScreen);
        // Two points make no area, so not even the render states are set.
        g.FillPolygon(kSquare.data(), 2);
    }
    mScreen.mHardware = false;
    {
        Graphics g(&mScreen);
        g.FillPolygon(kSquare.data(), 4);
    }
    // Switched on again so that the missing scene is the sole reason for the next call to draw
    // nothing.
    mScreen.mHardware = true;
    mScreen.mD3D.mSceneAvailable = false;
    {
        Graphics g(&mScreen);
        g.FillPolygon(kSquare.data(), 4);
    }
    EXPECT_TRUE(DeviceCalls().empty());

    Orvel::Test::TestImageHost host;
    MemoryImage image(&host);
    const std::vector<std::uint32_t> pixels(16, 0xFF123456);
    image.SetPixels(pixels.data(), 4, 4, true);
    Graphics g(&image);
    g.FillPolygon(kSquare.data(), 4);
    EXPECT_EQ(std::vector<std::uint32_t>(image.GetPixels(), image.GetPixels() + 16), pixels);
}

TEST_F(GraphicsDirect3D, FillPolygonFailuresAreRecordedAndTheDrawGoesOn) {
    // Both calls fail with different codes, which tells apart the list of failures, holding both,
    // from the error text, holding the later one.
    mScreen.mDevice.mSetTextureResult = -3;
    mScreen.mDevice.mDrawPrimitiveResult = -5;
    Graphics g(&mScreen);
    g.SetColor(Color(1, 2, 3, 0));
    g.FillPolygon(kSquare.data(), 4);
    EXPECT_EQ(DeviceCalls().size(), 4u); // a colour of alpha 0 is drawn all the same
    EXPECT_EQ(mScreen.mD3D.mFailedCalls,
              (std::vector<std::string>{"SetTexture NULL: error -3", "DrawPrimitive (FillPoly): error -5"}));
    EXPECT_EQ(mScreen.mD3D.GetErrorText(), "DrawPrimitive (FillPoly): error -5");
}

struct QuadVertexExpect {
    float x, y, u, v, u2, v2;
};

void ExpectStrip(const RecordingDisplayImage::Call& call, const std::vector<QuadVertexExpect>& expected) {
    // A strip of two triangles has four vertices. A fatal check in this helper leaves only the
    // helper, and the calling test goes on.
    ASSERT_EQ(call.count, 2);
    ASSERT_EQ(call.vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const TexturedVertex3D& v = call.vertices[i];
        EXPECT_FLOAT_EQ(v.mX, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.mY, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.mZ, 1.0f) << i;
        EXPECT_FLOAT_EQ(v.mU, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v.mV, expected[i].v) << i;
        EXPECT_FLOAT_EQ(v.mU2, expected[i].u2) << i;
        EXPECT_FLOAT_EQ(v.mV2, expected[i].v2) << i;
        // The vertices carry no colour of their own; the tint travels as an argument of the call.
        EXPECT_EQ(v.mColor, 0u) << i;
    }
}

// The quad (0, 0), (10, 0), (10, 20), (0, 20), as corners 0 to 3.
const FloatQuad kQuad{{FloatPoint{0, 0}, FloatPoint{10, 0}, FloatPoint{10, 20}, FloatPoint{0, 20}}};

// Vertices are expected in strip order, which is corners 3, 0, 2 and 1 of the quad, with y
// negated: corner 3 at (0, 20) arrives as (0, -20).
struct QuadCase {
    const char* name;
    std::string operation;
    std::vector<QuadVertexExpect> vertices;
};

// Adds the parameter to the fixture above, so these cases share its screen and textures.
class QuadOperations : public GraphicsDirect3D, public ::testing::WithParamInterface<QuadCase> {};

TEST_P(QuadOperations, BuildTheStripOfTwoTriangles) {
    Graphics g(&mScreen);
    g.Translate(3, 4);
    g.SetLinearBlend(true);
    g.SetDrawMode(1);
    // The name picks the drawing call. A case whose name matches none of these draws nothing and
    // fails at the count of calls.
    const std::string name = GetParam().name;
    if (name == "ProgressHalf")
        g.DrawImageQuadProgress(&mTexture, kQuad, 0.5f);
    if (name == "ProgressZero")
        g.DrawImageQuadProgress(&mTexture, kQuad, 0.0f);
    if (name == "ProgressWhole")
        g.DrawImageQuadProgress(&mTexture, kQuad, 1.0f);
    if (name == "CelFirst")
        g.DrawImageCelQuad(&mTexture, kQuad, 1, 1);
    if (name == "CelLast")
        g.DrawImageCelQuad(&mTexture, kQuad, 4, 2);
    if (name == "CelZeroLeftOfImage")
        g.DrawImageCelQuad(&mTexture, kQuad, 0, 1);
    if (name == "TwoTextures")
        g.DrawImageQuadTwoTextures(&mTexture, &mSecond, kQuad, 0.1f, 0.2f, 0.3f, 0.4f);
    if (name == "ScrolledQuarter")
        g.DrawImageQuadScrolled(&mTexture, kQuad, 0.25f, 0.0f);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    const RecordingDisplayImage::Call& call = mScreen.mCalls[0];
    EXPECT_EQ(call.name, GetParam().operation);
    EXPECT_EQ(call.source, &mTexture);
    EXPECT_EQ(call.second, GetParam().operation == "DrawTriangles3DTwoTextures" ? &mSecond : nullptr);
    // The translation is passed on, not added to the corners.
    EXPECT_FLOAT_EQ(call.offsetX, 3.0f);
    EXPECT_FLOAT_EQ(call.offsetY, 4.0f);
    EXPECT_EQ(call.color, gWhiteColor);
    EXPECT_EQ(call.drawMode, 1);
    EXPECT_TRUE(call.smooth);
    // No clip was set, so the rectangle spans the width of the screen.
    EXPECT_EQ(call.rect.mWidth, 640);
    ExpectStrip(call, GetParam().vertices);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, QuadOperations,
    ::testing::Values(
        QuadCase{"ProgressHalf",
                 "DrawTriangles3D",
                 {{0, -20, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {5, -20, 0.5f, 1, 0, 0}, {5, 0, 0.5f, 0, 0, 0}}},
        QuadCase{"ProgressZero",
                 "DrawTriangles3D",
                 {{0, -20, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, -20, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        QuadCase{"ProgressWhole",
                 "DrawTriangles3D",
                 {{0, -20, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {10, -20, 1, 1, 0, 0}, {10, 0, 1, 0, 0, 0}}},
        QuadCase{"CelFirst",
                 "DrawTriangles3D",
                 {{0, -20, 0, 0.5f, 0, 0}, {0, 0, 0, 0, 0, 0}, {10, -20, 0.25f, 0.5f, 0, 0}, {10, 0, 0.25f, 0, 0, 0}}},
        QuadCase{"CelLast",
                 "DrawTriangles3D",
                 {{0, -20, 0.75f, 1, 0, 0}, {0, 0, 0.75f, 0.5f, 0, 0}, {10, -20, 1, 1, 0, 0}, {10, 0, 1, 0.5f, 0, 0}}},
        QuadCase{
            "CelZeroLeftOfImage",
            "DrawTriangles3D",
            {{0, -20, -0.25f, 0.5f, 0, 0}, {0, 0, -0.25f, 0, 0, 0}, {10, -20, 0, 0.5f, 0, 0}, {10, 0, 0, 0, 0, 0}}},
        QuadCase{"TwoTextures",
                 "DrawTriangles3DTwoTextures",
                 {{0, -20, 0, 1, 0.1f, 0.4f},
                  {0, 0, 0, 0, 0.1f, 0.2f},
                  {10, -20, 1, 1, 0.3f, 0.4f},
                  {10, 0, 1, 0, 0.3f, 0.2f}}},
        QuadCase{
            "ScrolledQuarter",
            "DrawTriangles3DWrapped",
            {{0, -20, 0.25f, 1, 0, 0}, {0, 0, 0.25f, 0, 0, 0}, {10, -20, 1.25f, 1, 0, 0}, {10, 0, 1.25f, 0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsDirect3D, PassThroughsCarryTheGraphicsState) {
    Graphics g(&mScreen);
    g.SetClipRect(10, 20, 100, 50);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetColorizeImages(true);
    // Three triangles in a strip need 3 + 2 = 5 vertices. The mark on the last one shows that the
    // whole strip arrives and not just the first three.
    std::vector<TexturedVertex3D> strip(5);
    strip[4].mX = 42;
    g.DrawTriangles3D(&mTexture, strip.data(), 3);
    g.DrawTriangles3DWrapped(&mTexture, strip.data(), 3);
    g.DrawTriangles3DTwoTextures(&mTexture, strip.data(), 3, &mSecond);
    ASSERT_EQ(mScreen.mCalls.size(), 3u);
    for (const auto& call : mScreen.mCalls) {
        EXPECT_EQ(call.count, 3);
        ASSERT_EQ(call.vertices.size(), 5u);
        EXPECT_FLOAT_EQ(call.vertices[4].mX, 42.0f);
        EXPECT_EQ(call.color, Color(1, 2, 3, 4));
        EXPECT_EQ(call.rect.mX, 10);
        EXPECT_EQ(call.rect.mHeight, 50);
        EXPECT_FALSE(call.smooth);
    }
    EXPECT_EQ(mScreen.mCalls[2].second, &mSecond);

    // Only the pointers travel: three distinct addresses stand for the matrices.
    const float storage[3] = {};
    const auto* world = reinterpret_cast<const ::Matrix4x4*>(&storage[0]);
    const auto* projection = reinterpret_cast<const ::Matrix4x4*>(&storage[1]);
    const auto* view = reinterpret_cast<const ::Matrix4x4*>(&storage[2]);
    // The order is world, projection, view, with the view last. The three pointers have one type,
    // so a swap would compile; the distinct addresses reveal it.
    g.Set3DTransforms(world, projection, view);
    g.Restore3DTransforms();
    ASSERT_EQ(mScreen.mCalls.size(), 5u);
    EXPECT_EQ(mScreen.mCalls[3].name, "Set3DTransforms");
    EXPECT_EQ(mScreen.mCalls[3].matrices[0], world);
    EXPECT_EQ(mScreen.mCalls[3].matrices[1], projection);
    EXPECT_EQ(mScreen.mCalls[3].matrices[2], view);
    EXPECT_EQ(mScreen.mCalls[4].name, "Restore3DTransforms");
}

TEST_F(GraphicsDirect3D, FillRect3DTranslatesClipsAndSkipsClearColours) {
    Graphics g(&mScreen);
    g.SetClipRect(0, 0, 100, 100);
    g.Translate(5, 5);
    g.SetColor(Color(9, 9, 9, 0));
    // Unlike FillPolygon, this operation skips a colour of alpha 0 before it reaches the screen.
    g.FillRect3D(90, 0, 20, 10);
    EXPECT_TRUE(mScreen.mCalls.empty());
    g.SetColor(Color(9, 9, 9, 200));
    g.SetDrawMode(1);
    // Translated, the rectangle runs from 95 to 115 across, and the clip at 100 leaves a width of
    // 5. Down it runs from 5 to 15 and stays whole.
    g.FillRect3D(90, 0, 20, 10);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_EQ(mScreen.mCalls[0].name, "FillRect3D");
    EXPECT_EQ(mScreen.mCalls[0].rect.mX, 95);
    EXPECT_EQ(mScreen.mCalls[0].rect.mY, 5);
    EXPECT_EQ(mScreen.mCalls[0].rect.mWidth, 5);
    EXPECT_EQ(mScreen.mCalls[0].rect.mHeight, 10);
    EXPECT_EQ(mScreen.mCalls[0].color, Color(9, 9, 9, 200));
    EXPECT_EQ(mScreen.mCalls[0].drawMode, 1);
}

// On a memory image every operation of the group draws nothing.
TEST_F(GraphicsDirect3D, MemoryImageIgnoresTheGroup) {
    Orvel::Test::TestImageHost host;
    MemoryImage image(&host);
    const std::vector<std::uint32_t> pixels(64, 0xFF102030);
    image.SetPixels(pixels.data(), 8, 8, true);
    Graphics g(&image);
    // Opaque red differs from the grey-blue fill, so a fill that did draw would change the pixels.
    g.SetColor(Color(255, 0, 0, 255));
    std::vector<TexturedVertex3D> strip(4);
    g.DrawTriangles3D(&mTexture, strip.data(), 2);
    g.DrawImageQuadProgress(&mTexture, kQuad, 1.0f);
    g.DrawImageCelQuad(&mTexture, kQuad, 1, 1);
    g.DrawImageQuadTwoTextures(&mTexture, &mSecond, kQuad, 0, 0, 1, 1);
    g.DrawImageQuadScrolled(&mTexture, kQuad, 0.5f, 0.5f);
    // Covers the whole image of 8 by 8, so a drawn pixel could not fall outside what is compared.
    g.FillRect3D(0, 0, 8, 8);
    g.FillPolygon(kSquare.data(), 4);
    EXPECT_EQ(std::vector<std::uint32_t>(image.GetPixels(), image.GetPixels() + 64), pixels);
}

} // namespace
} // namespace Orvel::Test
