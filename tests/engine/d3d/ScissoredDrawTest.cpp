#include "DeviceTestSupport.h"

#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "platform/KernelChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 96;

// A pre-transformed vertex with two texture pairs.
struct TwoPairVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v, u2, v2;
};

struct ScissoredShape {
    const char* name;
    std::uint32_t type;
    std::vector<TLTestVertex> vertices;
    bool textured = true;
    bool linear = true;
    bool wrap = false;
    bool secondStage = false; // a second texture read through its own coordinates
};

// Failures name the shape rather than dump its bytes.
void PrintTo(const ScissoredShape& shape, std::ostream* out) {
    *out << shape.name;
}

// A quad of w x h turned by `degrees` about its centre (cx, cy), as a strip, texels 0..1.
std::vector<TLTestVertex> TurnedQuad(float cx, float cy, float w, float h, float degrees, std::uint32_t diffuse) {
    const float angle = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    auto corner = [&](float dx, float dy, float u, float v) {
        return TL(cx + dx * c - dy * s, cy + dx * s + dy * c, u, v, diffuse);
    };
    return {corner(-w / 2, -h / 2, 0, 0), corner(-w / 2, h / 2, 0, 1), corner(w / 2, -h / 2, 1, 0),
            corner(w / 2, h / 2, 1, 1)};
}

std::vector<ScissoredShape> Shapes() {
    return {
        {"BilinearTriangle",
         D3D::kTriangleList,
         {TL(5.3f, 4.7f, 0.03f, 0.11f), TL(150.6f, 12.2f, 0.97f, 0.02f), TL(30.1f, 91.9f, 0.4f, 0.93f)}},
        {"TurnedSprite", D3D::kTriangleStrip, TurnedQuad(79.3f, 47.6f, 110.0f, 62.0f, 27.0f, 0xE0FFFFFFu)},
        {"Gouraud",
         D3D::kTriangleList,
         {TL(3.7f, 90.2f, 0, 0, 0xFF10E040u), TL(81.4f, 1.3f, 0, 0, 0x80F02010u), TL(157.9f, 77.7f, 0, 0, 0xC02030F0u)},
         false},
        {"GouraudTextured",
         D3D::kTriangleList,
         {TL(12.2f, 8.9f, 0.1f, 0.2f, 0xFFFF8000u), TL(140.5f, 30.3f, 0.9f, 0.3f, 0x6000FFFFu),
          TL(60.6f, 88.1f, 0.5f, 0.95f, 0xD0FFFFFFu)}},
        // Past the target on three sides: the viewport cuts it, with wrapped texels moved home.
        {"LargeWrapped",
         D3D::kTriangleList,
         {TL(-210.3f, -150.8f, -3.2f, -2.1f), TL(310.2f, 20.4f, 5.7f, -1.4f), TL(40.9f, 402.6f, 0.6f, 7.9f)},
         true,
         true,
         true},
        {"Thin", D3D::kTriangleList, {TL(2.2f, 3.1f, 0, 0), TL(157.7f, 90.4f, 1, 1), TL(3.0f, 5.4f, 0, 0.1f)}},
        {"PointSampledFan",
         D3D::kTriangleFan,
         {TL(80.5f, 10.2f, 0.5f, 0), TL(140.1f, 40.7f, 1, 0.5f), TL(110.3f, 85.9f, 0.8f, 1), TL(30.6f, 70.2f, 0, 0.9f),
          TL(20.4f, 30.8f, 0.1f, 0.3f)},
         true,
         false},
        {"SecondStage",
         D3D::kTriangleList,
         {TL(7.9f, 2.6f, 0.05f, 0.1f), TL(152.3f, 41.8f, 0.9f, 0.4f), TL(48.2f, 93.3f, 0.3f, 0.97f)},
         true,
         true,
         false,
         true},
    };
}

struct ClipRect {
    const char* name;
    std::int32_t left, top, right, bottom;
};

// Edges through the middle of the shapes, corners, one-pixel strips, and a box that cuts rows
// into pieces shorter than a chunk of the span pipeline.
const ClipRect kClips[] = {
    {"LeftHalf", 0, 0, 71, kHeight},
    {"RightPart", 53, 0, kWidth, kHeight},
    {"TopPart", 0, 0, kWidth, 37},
    {"BottomPart", 0, 44, kWidth, kHeight},
    {"Middle", 37, 21, 119, 66},
    {"TopLeftCorner", 0, 0, 29, 23},
    {"BottomRightCorner", 101, 59, kWidth, kHeight},
    {"OneRow", 0, 40, kWidth, 41},
    {"OneColumn", 66, 0, 67, kHeight},
    {"OnePixel", 90, 50, 91, 51},
};

std::vector<std::uint32_t> NoiseTexels(std::int32_t count, std::uint32_t seed) {
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(count));
    for (std::uint32_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = seed;
    }
    return texels;
}

// Draws the shape on a target of the background, through the scissor when one is given.
void DrawShape(const ScissoredShape& shape, const ClipRect* clip, const std::vector<std::uint32_t>& background,
               TestTarget& target) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            target.Set(x, y, background[static_cast<std::size_t>(y * kWidth + x)]);
        }
    }
    SoftwareDirect3DDevice device;
    device.SetKernelSet(Platform::KernelChoice::Chosen());
    ASSERT_EQ(device.SetRenderTarget(target.View()), D3D::kOk);
    ASSERT_EQ(device.BeginScene(), D3D::kOk);
    SetEngineSceneStates(device);
    SetStageSampling(device, shape.linear, shape.wrap);
    device.SetTexture(0, shape.textured ? MakeArgbTexture(device, 16, 16, NoiseTexels(16 * 16, 7)) : nullptr);
    if (clip != nullptr) {
        ASSERT_EQ(device.SetScissorRect({clip->left, clip->top, clip->right, clip->bottom}), D3D::kOk);
        device.SetRenderState(D3D::kScissorTestEnable, 1);
    }
    if (!shape.secondStage) {
        ASSERT_EQ(device.DrawPrimitive(shape.type, D3D::kFormatTLVertex, shape.vertices.data(),
                                       static_cast<std::uint32_t>(shape.vertices.size()), 0),
                  D3D::kOk);
        return;
    }
    // The second stage modulates with its own texture, read through coordinates of its own.
    device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpModulate);
    device.SetTextureStageState(1, D3D::kColorArg1, D3D::kArgTexture);
    device.SetTextureStageState(1, D3D::kColorArg2, D3D::kArgCurrent);
    device.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpSelectArg2);
    device.SetTextureStageState(1, D3D::kAlphaArg2, D3D::kArgCurrent);
    device.SetTextureStageState(1, D3D::kTexCoordIndex, 1);
    device.SetTextureStageState(1, D3D::kMagFilter, D3D::kFilterLinear);
    device.SetTexture(1, MakeArgbTexture(device, 8, 8, NoiseTexels(8 * 8, 11)));
    std::vector<TwoPairVertex> vertices;
    for (const TLTestVertex& v : shape.vertices) {
        vertices.push_back({v.x, v.y, v.z, v.rhw, v.diffuse, v.u, v.v, 0.9f - v.v * 0.7f, 0.05f + v.u * 0.8f});
    }
    ASSERT_EQ(device.DrawPrimitive(shape.type, D3D::kFormatTLVertex2, vertices.data(),
                                   static_cast<std::uint32_t>(vertices.size()), 0),
              D3D::kOk);
}

class ScissoredDraws : public ::testing::TestWithParam<ScissoredShape> {};

// A shape drawn through a scissor gives inside it the whole draw's pixels, byte for byte, and
// leaves every pixel outside it as it was: a part of the screen drawn again alone matches the
// frame drawn whole around it.
TEST_P(ScissoredDraws, EqualTheWholeDrawInsideTheScissor) {
    const ScissoredShape& shape = GetParam();
    const std::vector<std::uint32_t> background = [] {
        std::vector<std::uint32_t> pixels = NoiseTexels(kWidth * kHeight, 3);
        for (std::uint32_t& p : pixels) {
            p |= 0xFF000000u;
        }
        return pixels;
    }();
    TestTarget whole(kWidth, kHeight);
    DrawShape(shape, nullptr, background, whole);
    std::int32_t drawn = 0;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            drawn += whole.At(x, y) != background[static_cast<std::size_t>(y * kWidth + x)] ? 1 : 0;
        }
    }
    ASSERT_GT(drawn, 100) << "the shape must cover pixels for the scissors to cut";
    for (const ClipRect& clip : kClips) {
        TestTarget part(kWidth, kHeight);
        DrawShape(shape, &clip, background, part);
        std::int32_t offInside = 0;
        std::int32_t touchedOutside = 0;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                if (inside) {
                    offInside += part.At(x, y) != whole.At(x, y) ? 1 : 0;
                } else {
                    touchedOutside += part.At(x, y) != background[static_cast<std::size_t>(y * kWidth + x)] ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(offInside, 0) << clip.name;
        EXPECT_EQ(touchedOutside, 0) << clip.name;
        EXPECT_TRUE(part.PaddingUntouched(0xFF000000u)) << clip.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScissoredDraws, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Orvel::Test
