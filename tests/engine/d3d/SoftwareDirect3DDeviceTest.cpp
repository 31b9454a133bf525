#include "DeviceTestSupport.h"

#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/d3d/TexelExpansion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace Orvel::Test {

namespace {

class DeviceFixture : public ::testing::Test {
protected:
    explicit DeviceFixture(std::int32_t width = 16, std::int32_t height = 16) : target(width, height) {
        EXPECT_EQ(device.SetRenderTarget(target.View()), D3D::kOk);
        EXPECT_EQ(device.BeginScene(), D3D::kOk);
    }

    SoftwareDirect3DDevice device;
    TestTarget target;
};

using SoftwareDeviceTest = DeviceFixture;

std::int32_t ColorDistanceSquared(std::uint32_t a, std::uint32_t b) {
    std::int32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::int32_t d =
            static_cast<std::int32_t>((a >> shift) & 0xFFu) - static_cast<std::int32_t>((b >> shift) & 0xFFu);
        sum += d * d;
    }
    return sum;
}

} // namespace

// Pixel centres lie on integer coordinates: a quad from (0, 0) to (4, 4) covers exactly
// columns and rows 0..3, and the two triangles of the strip meet without a seam or an
// overlap (an additive draw shows each pixel covered once).
TEST_F(SoftwareDeviceTest, QuadCoversPixelCentresOnceWithTopLeftRule) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    device.SetRenderState(D3D::kAlphaBlendEnable, 1);
    device.SetRenderState(D3D::kSourceBlend, D3D::kBlendOne);
    device.SetRenderState(D3D::kDestBlend, D3D::kBlendOne);
    ASSERT_EQ(DrawQuad(device, 0.0f, 0.0f, 4.0f, 4.0f, 0xFF101010u), D3D::kOk);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool inside = x < 4 && y < 4;
            EXPECT_EQ(target.At(x, y) & 0xFFFFFFu, inside ? 0x101010u : 0u) << x << "," << y;
        }
    }
    // Shifted by half a pixel the quad covers the pixels whose centres lie inside it.
    ASSERT_EQ(DrawQuad(device, 7.5f, 7.5f, 9.5f, 9.5f, 0xFF010101u), D3D::kOk);
    EXPECT_EQ(target.At(7, 7) & 0xFFFFFFu, 0u);
    EXPECT_EQ(target.At(8, 8) & 0xFFFFFFu, 0x010101u);
    EXPECT_EQ(target.At(9, 9) & 0xFFFFFFu, 0x010101u);
    EXPECT_EQ(target.At(10, 10) & 0xFFFFFFu, 0u);
}

// The blend factor pairs the engine and the capability test use, with the colours of the
// capability test: expected results within the test's tolerance of 768.
struct BlendCase {
    const char* name;
    std::uint32_t sourceBlend;
    std::uint32_t destBlend;
    bool modulateAlpha;
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t secondDiffuse;
    std::uint32_t expected;
};

class BlendTest : public DeviceFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, TwoLayersGiveTheExpectedColour) {
    const BlendCase& c = GetParam();
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    device.SetRenderState(D3D::kAlphaBlendEnable, 1);
    device.SetRenderState(D3D::kSourceBlend, c.sourceBlend);
    device.SetRenderState(D3D::kDestBlend, c.destBlend);
    if (c.modulateAlpha) {
        device.SetTextureStageState(0, D3D::kAlphaOp, D3D::kOpModulate);
    }
    auto first = MakeArgbTexture(device, 4, 4, std::vector<std::uint32_t>(16, c.first));
    auto second = MakeArgbTexture(device, 4, 4, std::vector<std::uint32_t>(16, c.second));
    ASSERT_TRUE(first && second);
    // The opaque first layer replaces the black target.
    device.SetTexture(0, first);
    device.SetRenderState(D3D::kAlphaBlendEnable, 0);
    DrawQuad(device, -0.5f, -0.5f, 3.5f, 3.5f);
    device.SetRenderState(D3D::kAlphaBlendEnable, 1);
    device.SetTexture(0, second);
    DrawQuad(device, -0.5f, -0.5f, 3.5f, 3.5f, c.secondDiffuse);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            EXPECT_LE(ColorDistanceSquared(target.At(x, y), c.expected), 768)
                << std::hex << target.At(x, y) << " at " << std::dec << x << "," << y;
            EXPECT_EQ(target.At(x, y), target.At(0, 0));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CapabilityTestColours, BlendTest,
                         ::testing::Values(BlendCase{"Alpha", D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha,
                                                     false, 0xFF0000FFu, 0x80FF0000u, 0xFFFFFFFFu, 0x7F007Fu},
                                           BlendCase{"Additive", D3D::kBlendOne, D3D::kBlendOne, false, 0xFF404040u,
                                                     0xFF404040u, 0xFFFFFFFFu, 0x808080u},
                                           BlendCase{"AlphaAdd", D3D::kBlendSourceAlpha, D3D::kBlendOne, false,
                                                     0xFF404040u, 0x80808080u, 0xFFFFFFFFu, 0x808080u},
                                           BlendCase{"AlphaModulated", D3D::kBlendSourceAlpha,
                                                     D3D::kBlendInverseSourceAlpha, true, 0xFF0000FFu, 0xFFFF0000u,
                                                     0x80FFFFFFu, 0x7F007Fu},
                                           BlendCase{"Multiply", D3D::kBlendZero, D3D::kBlendSourceColor, false,
                                                     0xFF808080u, 0xFF808080u, 0xFFFFFFFFu, 0x404040u},
                                           BlendCase{"MultiplyDoubled", D3D::kBlendDestColor, D3D::kBlendSourceColor,
                                                     false, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu, 0x808080u},
                                           BlendCase{"GenericInverseDest", D3D::kBlendInverseDestColor, D3D::kBlendZero,
                                                     false, 0xFF204060u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xDFBF9Fu}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

// Without alpha blending every draw replaces the target; the device's fault knob does the
// same to blended draws.
TEST_F(SoftwareDeviceTest, BlendingOffAndTheNoBlendingFaultReplace) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    device.SetTextureStageState(0, D3D::kAlphaArg1, D3D::kArgDiffuse);
    DrawQuad(device, 0.0f, 0.0f, 2.0f, 2.0f, 0x80FF0000u);
    EXPECT_EQ(target.At(0, 0), 0x80FF0000u);
    device.SetRenderState(D3D::kAlphaBlendEnable, 1);
    device.SetRenderState(D3D::kSourceBlend, D3D::kBlendSourceAlpha);
    device.SetRenderState(D3D::kDestBlend, D3D::kBlendInverseSourceAlpha);
    Direct3DFaults faults;
    faults.ignoreBlending = true;
    device.SetFaults(faults);
    DrawQuad(device, 4.0f, 0.0f, 6.0f, 2.0f, 0x800000FFu);
    EXPECT_EQ(target.At(4, 0), 0x800000FFu);
}

// Modes 4 and 5 take the colour from the diffuse in both arguments: the modulation of the
// diffuse with itself, with the alpha still the texture's times the diffuse's.
TEST_F(SoftwareDeviceTest, StageArgumentsSelectTextureOrDiffuse) {
    SetEngineSceneStates(device);
    device.SetRenderState(D3D::kAlphaBlendEnable, 0);
    auto texture = MakeArgbTexture(device, 1, 1, {0x80336699u});
    device.SetTexture(0, texture);
    DrawQuad(device, -0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFFu);
    EXPECT_EQ(target.At(0, 0), 0x80336699u);
    DrawQuad(device, 1.5f, -0.5f, 3.5f, 1.5f, 0xFF808080u);
    EXPECT_EQ(target.At(2, 0), 0x801A334Du);
    device.SetTextureStageState(0, D3D::kColorArg1, D3D::kArgDiffuse);
    DrawQuad(device, 3.5f, -0.5f, 5.5f, 1.5f, 0xFF808080u);
    EXPECT_EQ(target.At(4, 0), 0x80404040u);
    // The same road again with another colour: the next draw's pipeline holds the new one.
    DrawQuad(device, 7.5f, -0.5f, 9.5f, 1.5f, 0xFF404040u);
    EXPECT_EQ(target.At(8, 0), 0x80101010u);
    // No texture: texels read as white.
    device.SetTextureStageState(0, D3D::kColorArg1, D3D::kArgTexture);
    device.SetTexture(0, nullptr);
    DrawQuad(device, 5.5f, -0.5f, 7.5f, 1.5f, 0xC0123456u);
    EXPECT_EQ(target.At(6, 0), 0xC0123456u);
}

// Clamp holds the edge texels, wrap repeats the texture.
TEST_F(SoftwareDeviceTest, ClampAndWrapAddressing) {
    SetEngineSceneStates(device);
    device.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterPoint);
    device.SetTextureStageState(0, D3D::kMinFilter, D3D::kFilterPoint);
    auto texture = MakeArgbTexture(device, 2, 1, {0xFFFF0000u, 0xFF00FF00u});
    device.SetTexture(0, texture);
    // u from 0 to 2 across 8 pixels: four pixels per texture.
    DrawQuad(device, -0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f, 2.0f, 1.0f);
    const std::uint32_t clamped[8] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u,
                                      0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    for (std::int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(target.At(x, 0), clamped[x]) << x;
    }
    device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressWrap);
    DrawQuad(device, -0.5f, 0.5f, 7.5f, 1.5f, 0xFFFFFFFFu, 0.0f, 0.0f, 2.0f, 1.0f);
    const std::uint32_t wrapped[8] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u,
                                      0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u};
    for (std::int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(target.At(x, 1), wrapped[x]) << x;
    }
    // Wrapped coordinates far from 0 repeat the same way.
    DrawQuad(device, -0.5f, 1.5f, 7.5f, 2.5f, 0xFFFFFFFFu, 40.0f, 0.0f, 42.0f, 1.0f);
    for (std::int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(target.At(x, 2), wrapped[x]) << x;
    }
}

// Bilinear filtering: at texel centres the texels themselves, half-way between two texels
// their mean.
TEST_F(SoftwareDeviceTest, BilinearFilteringBlendsNeighbouringTexels) {
    SetEngineSceneStates(device);
    device.SetRenderState(D3D::kAlphaBlendEnable, 0);
    auto texture = MakeArgbTexture(device, 2, 1, {0xFF000000u, 0xFFFFFFFFu});
    device.SetTexture(0, texture);
    // 2 texels over 2 pixels, texel centres on pixel centres.
    DrawQuad(device, -0.5f, -0.5f, 1.5f, 0.5f);
    EXPECT_EQ(target.At(0, 0), 0xFF000000u);
    EXPECT_EQ(target.At(1, 0), 0xFFFFFFFFu);
    // Stretched to 4 pixels: pixel centres at texel positions 0.25, 0.75, 1.25, 1.75.
    DrawQuad(device, -0.5f, 0.5f, 3.5f, 1.5f);
    EXPECT_EQ(target.At(0, 1), 0xFF000000u);
    EXPECT_NEAR(static_cast<double>(target.At(1, 1) & 0xFFu), 63.0, 1.0);
    EXPECT_NEAR(static_cast<double>(target.At(2, 1) & 0xFFu), 191.0, 1.0);
    EXPECT_EQ(target.At(3, 1), 0xFFFFFFFFu);
}

// A 32-bit texture is sampled from its own padded rows, without a copy; a texel changed under
// its lock shows in the next draw, and the texels' opacity is taken again (a translucent texel
// blends rather than replaces).
TEST_F(SoftwareDeviceTest, ArgbTexturesAreSampledInPlaceAcrossTheirPaddedRows) {
    SetEngineSceneStates(device);
    device.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterPoint);
    device.SetTextureStageState(0, D3D::kMinFilter, D3D::kFilterPoint);
    std::vector<std::uint32_t> texels(16);
    for (std::uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 0x0F0B07u);
    auto texture = MakeArgbTexture(device, 4, 4, texels);
    ASSERT_NE(texture, nullptr);
    ASSERT_GT(texture->Pitch(), 4 * 4);
    device.SetTexture(0, texture);
    DrawQuad(device, -0.5f, -0.5f, 3.5f, 3.5f);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(target.At(x, y), texels[static_cast<std::size_t>(y * 4 + x)]) << x << "," << y;
    EXPECT_TRUE(texture->GetSamplingCopy().argb.empty());

    D3D::SurfaceView view;
    ASSERT_EQ(texture->Lock(view), D3D::kOk);
    std::uint8_t* const row = static_cast<std::uint8_t*>(view.pixels) + 2 * view.pitch;
    const std::uint32_t translucentWhite = 0x80FFFFFFu;
    std::memcpy(row + 4, &translucentWhite, 4);
    ASSERT_EQ(texture->Unlock(), D3D::kOk);
    DrawQuad(device, -0.5f, -0.5f, 3.5f, 3.5f);
    const std::uint32_t under = texels[9];
    const std::uint32_t blendedRed = (255u * 128u + ((under >> 16) & 0xFFu) * 127u + 127u) / 255u;
    EXPECT_NEAR(static_cast<double>((target.At(1, 2) >> 16) & 0xFFu), static_cast<double>(blendedRed), 2.0);
    EXPECT_EQ(target.At(2, 2), texels[10]);
}

// A view texture samples pixels held elsewhere (an image's, rows further apart than the
// view is wide, which may not fill the texture) and draws what a texture holding them would
// draw: the pixels, their last column and row repeated once, transparent black beyond. Each
// case draws the same quad from both and compares every pixel of the target.
TEST(ViewTextureTest, DrawsAsATextureHoldingItsPixels) {
    struct Case {
        const char* name;
        std::int32_t viewWidth, viewHeight;
        bool linear;
        bool wrap;
        float left, top, right, bottom; // the quad on the 40 x 40 target
        float u1, v1;                   // its far texture coordinates (the near ones are 0)
    };
    // Clamped draws keep within the pixels (coordinates beyond them reach texels a view has not).
    const Case cases[] = {
        {"one to one, partial", 11, 6, true, false, 2.0f, 3.0f, 13.0f, 9.0f, 11.0f / 16.0f, 6.0f / 8.0f},
        {"enlarged, partial", 11, 6, true, false, 1.3f, 0.7f, 38.1f, 27.9f, 11.0f / 16.0f, 6.0f / 8.0f},
        {"shrunk, partial, nearest", 11, 6, false, false, 0.2f, 0.9f, 7.7f, 4.1f, 11.0f / 16.0f, 6.0f / 8.0f},
        {"enlarged, whole", 16, 8, true, false, 0.5f, 0.5f, 39.0f, 30.0f, 1.0f, 1.0f},
        {"wrapped, partial", 11, 6, true, true, 0.0f, 0.0f, 40.0f, 40.0f, 2.5f, 3.0f},
        {"wrapped, whole, nearest", 16, 8, false, true, 0.0f, 0.0f, 40.0f, 40.0f, 2.5f, 3.0f},
    };
    constexpr std::int32_t kSide = 16;
    constexpr std::int32_t kDown = 8;
    constexpr std::int32_t kStride = 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> image(static_cast<std::size_t>(kStride) * kDown, 0xDEADBEEFu);
        std::vector<std::uint32_t> held(static_cast<std::size_t>(kSide) * kDown, 0u);
        std::srand(7);
        for (std::int32_t y = 0; y < c.viewHeight; ++y)
            for (std::int32_t x = 0; x < c.viewWidth; ++x)
                image[static_cast<std::size_t>(y * kStride + x)] =
                    (static_cast<std::uint32_t>(std::rand()) & 0xFFFFFFu) | (x % 3 == 0 ? 0xFF000000u : 0x90000000u);
        for (std::int32_t y = 0; y < std::min(c.viewHeight + 1, kDown); ++y)
            for (std::int32_t x = 0; x < std::min(c.viewWidth + 1, kSide); ++x)
                held[static_cast<std::size_t>(y * kSide + x)] = image[static_cast<std::size_t>(
                    std::min(y, c.viewHeight - 1) * kStride + std::min(x, c.viewWidth - 1))];
        auto draw = [&](bool asView) {
            SoftwareDirect3DDevice device;
            TestTarget target(40, 40, 0xFF203040u);
            EXPECT_EQ(device.SetRenderTarget(target.View()), D3D::kOk);
            EXPECT_EQ(device.BeginScene(), D3D::kOk);
            SetEngineSceneStates(device);
            SetStageSampling(device, c.linear, c.wrap);
            std::shared_ptr<Direct3DTexture> texture;
            if (asView)
                EXPECT_EQ(
                    device.CreateTextureView(kSide, kDown, {image.data(), c.viewWidth, c.viewHeight, kStride}, texture),
                    D3D::kOk);
            else
                texture = MakeArgbTexture(device, kSide, kDown, held);
            EXPECT_NE(texture, nullptr);
            device.SetTexture(0, texture);
            EXPECT_EQ(DrawQuad(device, c.left, c.top, c.right, c.bottom, 0xFFFFFFFFu, 0.0f, 0.0f, c.u1, c.v1),
                      D3D::kOk);
            EXPECT_TRUE(texture->Texels().empty() == asView);
            return target;
        };
        const TestTarget fromHeld = draw(false);
        const TestTarget fromView = draw(true);
        std::int32_t differing = 0;
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                differing += fromHeld.At(x, y) != fromView.At(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_LT(fromView.Count(0xFF203040u), 40 * 40) << "the quad was drawn";
    }
}

// A view is made only where a texture of its sides could be, and only of pixels inside them; it
// cannot be locked; pointed at new pixels its next draw reads them, and pointed at none it
// draws nothing (a blend of transparent black).
TEST_F(SoftwareDeviceTest, ViewTexturesFollowTheirPixels) {
    std::vector<std::uint32_t> pixels(6 * 4, 0xFF112233u);
    std::shared_ptr<Direct3DTexture> texture;
    EXPECT_EQ(device.CreateTextureView(6, 4, {pixels.data(), 6, 4, 6}, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.CreateTextureView(4, 4, {pixels.data(), 6, 4, 6}, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.CreateTextureView(8, 4, {nullptr, 6, 4, 6}, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.CreateTextureView(8, 4, {pixels.data(), 6, 4, 5}, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(device.CreateTextureView(8, 4, {pixels.data(), 6, 4, 6}, texture), D3D::kOk);
    D3D::SurfaceView locked;
    EXPECT_EQ(texture->Lock(locked), D3D::kErrSurfaceBusy);

    SetEngineSceneStates(device);
    device.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterPoint);
    device.SetTextureStageState(0, D3D::kMinFilter, D3D::kFilterPoint);
    device.SetTexture(0, texture);
    DrawQuad(device, -0.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFFu, 0.0f, 0.0f, 6.0f / 8.0f, 1.0f);
    EXPECT_EQ(target.Count(0xFF112233u), 24);
    std::vector<std::uint32_t> moved(6 * 4, 0xFF445566u);
    texture->Repoint({moved.data(), 6, 4, 6});
    DrawQuad(device, -0.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFFu, 0.0f, 0.0f, 6.0f / 8.0f, 1.0f);
    EXPECT_EQ(target.Count(0xFF445566u), 24);
    texture->Repoint({});
    DrawQuad(device, -0.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFFu, 0.0f, 0.0f, 6.0f / 8.0f, 1.0f);
    EXPECT_EQ(target.Count(0xFF445566u), 24);
}

// Texture formats: texels widen by repeating their high bits; palettised texels take their
// colour and alpha from the palette, and a palette change reaches the texture.
TEST(TexelExpansionTest, FormatsWidenToArgb) {
    struct Case {
        D3D::PixelFormat format;
        std::uint32_t texel;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {D3D::PixelFormat::A8R8G8B8, 0x12345678u, 0x12345678u}, {D3D::PixelFormat::A4R4G4B4, 0x8F00u, 0x88FF0000u},
        {D3D::PixelFormat::A4R4G4B4, 0xF0F0u, 0xFF00FF00u},     {D3D::PixelFormat::R5G6B5, 0xFFFFu, 0xFFFFFFFFu},
        {D3D::PixelFormat::R5G6B5, 0xF800u, 0xFFFF0000u},       {D3D::PixelFormat::R5G6B5, 0x07E0u, 0xFF00FF00u},
        {D3D::PixelFormat::X1R5G5B5, 0x7C00u, 0xFFFF0000u},     {D3D::PixelFormat::X1R5G5B5, 0x0001u, 0xFF000008u},
    };
    for (const Case& c : cases) {
        Direct3DTexture texture(1, 1, c.format);
        D3D::SurfaceView view;
        ASSERT_EQ(texture.Lock(view), D3D::kOk);
        std::memcpy(view.pixels, &c.texel, static_cast<std::size_t>(D3D::BytesPerPixel(c.format)));
        ASSERT_EQ(texture.Unlock(), D3D::kOk);
        EXPECT_EQ(ExpandTexel(texture, 0, 0), c.argb) << std::hex << c.texel;
        EXPECT_EQ(UpdateSamplingCopy(texture).argb[0], c.argb);
    }

    Direct3DTexture indexed(1, 1, D3D::PixelFormat::Palette8);
    D3D::SurfaceView view;
    ASSERT_EQ(indexed.Lock(view), D3D::kOk);
    static_cast<std::uint8_t*>(view.pixels)[0] = 3;
    ASSERT_EQ(indexed.Unlock(), D3D::kOk);
    EXPECT_EQ(ExpandTexel(indexed, 0, 0), 0xFF000000u); // no palette yet
    std::array<D3D::PaletteEntry, 256> entries{};
    entries[3] = {0x11, 0x22, 0x33, 0x80};
    auto palette = std::make_shared<Direct3DPalette>(entries);
    indexed.SetPalette(palette);
    EXPECT_EQ(UpdateSamplingCopy(indexed).argb[0], 0x80112233u);
    entries[3] = {0x44, 0x55, 0x66, 0xFF};
    palette->SetEntries(entries);
    EXPECT_EQ(UpdateSamplingCopy(indexed).argb[0], 0xFF445566u);
    EXPECT_FALSE(UpdateSamplingCopy(indexed).argb.empty());
}

// The copy is made a row at a time: every texel of a texture whose rows are padded past its
// width (odd widths of the narrow formats) comes out as the texel's own expansion.
TEST(TexelExpansionTest, CopyMatchesEachTexelAcrossRows) {
    std::array<D3D::PaletteEntry, 256> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
    const auto palette = std::make_shared<Direct3DPalette>(entries);
    struct Case {
        D3D::PixelFormat format;
        bool withPalette;
    };
    const Case cases[] = {{D3D::PixelFormat::A8R8G8B8, false}, {D3D::PixelFormat::X8R8G8B8, false},
                          {D3D::PixelFormat::A4R4G4B4, false}, {D3D::PixelFormat::R5G6B5, false},
                          {D3D::PixelFormat::X1R5G5B5, false}, {D3D::PixelFormat::Palette8, true},
                          {D3D::PixelFormat::Palette8, false}};
    for (const Case& c : cases) {
        constexpr std::int32_t kWidth = 5;
        constexpr std::int32_t kHeight = 3;
        Direct3DTexture texture(kWidth, kHeight, c.format);
        D3D::SurfaceView view;
        ASSERT_EQ(texture.Lock(view), D3D::kOk);
        auto* bytes = static_cast<std::uint8_t*>(view.pixels);
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < texture.Pitch(); ++x)
                bytes[y * texture.Pitch() + x] = static_cast<std::uint8_t>(37 * (y * texture.Pitch() + x) + 11);
        ASSERT_EQ(texture.Unlock(), D3D::kOk);
        if (c.withPalette)
            texture.SetPalette(palette);
        const Direct3DTexture::SamplingCopy& copy = UpdateSamplingCopy(texture);
        ASSERT_EQ(copy.argb.size(), static_cast<std::size_t>(kWidth * kHeight));
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                EXPECT_EQ(copy.argb[static_cast<std::size_t>(y * kWidth + x)], ExpandTexel(texture, x, y))
                    << static_cast<int>(c.format) << " at " << x << "," << y;
    }
}

TEST(TextureLockTest, LockIsExclusiveAndUnlockCountsChanges) {
    Direct3DTexture texture(4, 4, D3D::PixelFormat::R5G6B5);
    D3D::SurfaceView view;
    EXPECT_EQ(texture.Unlock(), D3D::kErrNotLocked);
    ASSERT_EQ(texture.Lock(view), D3D::kOk);
    EXPECT_GE(view.pitch, 8);
    EXPECT_EQ(texture.Lock(view), D3D::kErrSurfaceBusy);
    const std::uint32_t before = texture.ChangeCount();
    EXPECT_EQ(texture.Unlock(), D3D::kOk);
    EXPECT_EQ(texture.ChangeCount(), before + 1);
}

// World, view and projection place untransformed vertices; the viewport maps -1..1 onto
// the target. A quad whose z equals w lies on the far plane and is drawn; one beyond it,
// or in front of the near plane, is cut away.
TEST_F(SoftwareDeviceTest, TransformsAndDepthClipping) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    device.SetRenderState(D3D::kLighting, 0);
    // An orthographic projection of the 16 x 16 target, centre origin, y up.
    D3D::Matrix projection = D3D::Matrix::Identity();
    projection.m[0][0] = 2.0f / 16.0f;
    projection.m[1][1] = 2.0f / 16.0f;
    device.SetTransform(D3D::kProjection, projection);
    D3D::Matrix world = D3D::Matrix::Identity();
    world.m[3][0] = -8.0f; // move the square from the centre to the left edge
    device.SetTransform(D3D::kWorld, world);
    auto quad = [&](float z, std::uint32_t color) {
        const Vertex3DTest v[4] = {{0.0f, 8.0f, z, color, 0, 0, 0, 0},
                                   {0.0f, 4.0f, z, color, 0, 0, 0, 0},
                                   {4.0f, 8.0f, z, color, 0, 0, 0, 0},
                                   {4.0f, 4.0f, z, color, 0, 0, 0, 0}};
        return device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatVertex3D, v, 4, 0);
    };
    ASSERT_EQ(quad(1.0f, 0xFFFF0000u), D3D::kOk);
    // x from -8 + 0 to -8 + 4 in the world is screen x 0 to 4; y 8 to 4 is rows 0 to 4.
    EXPECT_EQ(target.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(target.At(4, 4), 0xFF000000u);
    world.m[3][0] = 0.0f;
    device.SetTransform(D3D::kWorld, world);
    ASSERT_EQ(quad(1.01f, 0xFF00FF00u), D3D::kOk);
    ASSERT_EQ(quad(-0.01f, 0xFF00FF00u), D3D::kOk);
    EXPECT_EQ(target.Count(0xFF00FF00u), 0);
    ASSERT_EQ(quad(0.0f, 0xFF0000FFu), D3D::kOk);
    EXPECT_EQ(target.At(8, 0), 0xFF0000FFu);
    D3D::Matrix read;
    ASSERT_EQ(device.GetTransform(D3D::kProjection, read), D3D::kOk);
    EXPECT_EQ(read, projection);
}

// A triangle partly behind the far plane is cut at it: only the part in front is drawn.
TEST_F(SoftwareDeviceTest, TriangleCrossingTheFarPlaneIsCut) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    D3D::Matrix projection = D3D::Matrix::Identity();
    projection.m[0][0] = 2.0f / 16.0f;
    projection.m[1][1] = 2.0f / 16.0f;
    device.SetTransform(D3D::kProjection, projection);
    // z runs from 0 at the left to 2 at the right, across x -8..8: cut at x = 0.
    const Vertex3DTest v[4] = {{-8.0f, 8.0f, 0.0f, 0xFFFFFFFFu, 0, 0, 0, 0},
                               {-8.0f, -8.0f, 0.0f, 0xFFFFFFFFu, 0, 0, 0, 0},
                               {8.0f, 8.0f, 2.0f, 0xFFFFFFFFu, 0, 0, 0, 0},
                               {8.0f, -8.0f, 2.0f, 0xFFFFFFFFu, 0, 0, 0, 0}};
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatVertex3D, v, 4, 0), D3D::kOk);
    EXPECT_EQ(target.At(7, 5), 0xFFFFFFFFu);
    EXPECT_EQ(target.At(8, 5), 0xFF000000u);
    EXPECT_EQ(target.Count(0xFFFFFFFFu), 8 * 16);
}

// Lists, strips and fans; the default culling removes counter-clockwise triangles and the
// strip's odd triangles count with their order turned round.
TEST_F(SoftwareDeviceTest, PrimitiveKindsAndCulling) {
    const TLTestVertex clockwise[3] = {TL(0, 0), TL(4, 0), TL(0, 4)};
    const TLTestVertex counter[3] = {TL(0, 0), TL(0, 4), TL(4, 0)};
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, counter, 3, 0), D3D::kOk);
    EXPECT_EQ(target.Count(0xFFFFFFFFu), 0);
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, clockwise, 3, 0), D3D::kOk);
    EXPECT_EQ(target.Count(0xFFFFFFFFu), 10); // rows of 4, 3, 2, 1
    // A clockwise strip quad (top-left, top-right, bottom-left, bottom-right) draws whole.
    const TLTestVertex strip[4] = {TL(8, 0, 0, 0, 0xFFFF0000u), TL(12, 0, 0, 0, 0xFFFF0000u),
                                   TL(8, 4, 0, 0, 0xFFFF0000u), TL(12, 4, 0, 0, 0xFFFF0000u)};
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, strip, 4, 0), D3D::kOk);
    EXPECT_EQ(target.Count(0xFFFF0000u), 16);
    const TLTestVertex fan[5] = {TL(2, 10, 0, 0, 0xFF00FF00u), TL(0, 8, 0, 0, 0xFF00FF00u), TL(4, 8, 0, 0, 0xFF00FF00u),
                                 TL(4, 12, 0, 0, 0xFF00FF00u), TL(0, 12, 0, 0, 0xFF00FF00u)};
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleFan, D3D::kFormatTLVertex, fan, 5, 0), D3D::kOk);
    EXPECT_EQ(target.Count(0xFF00FF00u), 12); // three of the four triangles of the square
}

// Gouraud colour runs linearly between the corners.
TEST_F(SoftwareDeviceTest, GouraudColourIsInterpolated) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    const TLTestVertex quad[4] = {TL(-0.5f, -0.5f, 0, 0, 0xFF000000u), TL(-0.5f, 1.5f, 0, 0, 0xFF000000u),
                                  TL(15.5f, -0.5f, 0, 0, 0xFFFF0000u), TL(15.5f, 1.5f, 0, 0, 0xFFFF0000u)};
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, quad, 4, 0), D3D::kOk);
    for (std::int32_t x = 0; x < 16; ++x) {
        const double expected = 255.0 * (x + 0.5) / 16.0;
        EXPECT_NEAR(static_cast<double>((target.At(x, 0) >> 16) & 0xFFu), expected, 1.01) << x;
    }
}

// A line strip from (0, 0) to (10, 0) and on to (10.5, 0.5), as the renderer draws lines,
// covers pixels 0 to 10 of row 0 and nothing else.
TEST_F(SoftwareDeviceTest, LineStripDrawsUpToTheClosingPixel) {
    const TLTestVertex line[3] = {TL(0, 0), TL(10, 0), TL(10.5f, 0.5f)};
    ASSERT_EQ(device.DrawPrimitive(D3D::kLineStrip, D3D::kFormatTLVertex, line, 3, 0), D3D::kOk);
    for (std::int32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(target.At(x, 0), x <= 10 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    }
    EXPECT_EQ(target.Count(0xFFFFFFFFu), 11);
    const TLTestVertex vertical[2] = {TL(3, 2), TL(3, 6)};
    ASSERT_EQ(device.DrawPrimitive(D3D::kLineList, D3D::kFormatTLVertex, vertical, 2, 0), D3D::kOk);
    EXPECT_EQ(target.Count(0xFFFFFFFFu), 15);
    EXPECT_EQ(target.At(3, 5), 0xFFFFFFFFu);
    EXPECT_EQ(target.At(3, 6), 0xFF000000u);
}

// Geometry beyond the target is clipped: nothing outside the target, not even the padding
// of its rows, is written.
TEST_F(SoftwareDeviceTest, DrawsOutsideTheTargetAreClipped) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    DrawQuad(device, -100.0f, -50.0f, 400.0f, 300.0f, 0xFF123456u);
    EXPECT_EQ(target.Count(0xFF123456u), 16 * 16);
    EXPECT_TRUE(target.PaddingUntouched(0xFF000000u));
    const TLTestVertex line[2] = {TL(-40, 3), TL(60, 3)};
    device.DrawPrimitive(D3D::kLineStrip, D3D::kFormatTLVertex, line, 2, 0);
    const TLTestVertex nan[3] = {TL(std::nanf(""), 0), TL(4, 0), TL(0, 4)};
    EXPECT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, nan, 3, 0), D3D::kOk);
    EXPECT_TRUE(target.PaddingUntouched(0xFF000000u));
}

// The viewport limits drawing and must lie inside the target.
TEST_F(SoftwareDeviceTest, ViewportLimitsDrawing) {
    EXPECT_EQ(device.SetViewport({0, 0, 32, 32, 0.0f, 1.0f}), D3D::kErrInvalidParams);
    ASSERT_EQ(device.SetViewport({4, 4, 4, 4, -100.0f, 100.0f}), D3D::kOk);
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    DrawQuad(device, 0.0f, 0.0f, 16.0f, 16.0f, 0xFFABCDEFu);
    EXPECT_EQ(target.Count(0xFFABCDEFu), 16);
    EXPECT_EQ(target.At(4, 4), 0xFFABCDEFu);
    ASSERT_EQ(device.Clear(D3D::kClearTarget, 0xFF010203u, 1.0f), D3D::kOk);
    EXPECT_EQ(target.Count(0xFF010203u), 16);
}

// The scissor rectangle limits drawing and clearing while its test is on, without moving what is
// drawn; an empty one lets nothing through and a reversed one is refused.
TEST_F(SoftwareDeviceTest, ScissorLimitsDrawingWhileItsTestIsOn) {
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    EXPECT_EQ(device.SetScissorRect({6, 2, 4, 8}), D3D::kErrInvalidParams);
    ASSERT_EQ(device.SetScissorRect({2, 3, 7, 5}), D3D::kOk);
    DrawQuad(device, 0.0f, 0.0f, 16.0f, 16.0f, 0xFFABCDEFu);
    EXPECT_EQ(target.Count(0xFFABCDEFu), 16 * 16) << "the test is off";
    device.SetRenderState(D3D::kScissorTestEnable, 1);
    DrawQuad(device, 0.0f, 0.0f, 16.0f, 16.0f, 0xFF123456u);
    EXPECT_EQ(target.Count(0xFF123456u), 5 * 2);
    EXPECT_EQ(target.At(2, 3), 0xFF123456u);
    EXPECT_EQ(target.At(6, 4), 0xFF123456u);
    EXPECT_EQ(target.At(7, 4), 0xFFABCDEFu);
    ASSERT_EQ(device.Clear(D3D::kClearTarget, 0xFF010203u, 1.0f), D3D::kOk);
    EXPECT_EQ(target.Count(0xFF010203u), 5 * 2);
    ASSERT_EQ(device.SetScissorRect({20, 20, 30, 30}), D3D::kOk);
    DrawQuad(device, 0.0f, 0.0f, 16.0f, 16.0f, 0xFF00FF00u);
    EXPECT_EQ(target.Count(0xFF00FF00u), 0);
    EXPECT_TRUE(target.PaddingUntouched(0xFF000000u));
}

// Scene rules and refused calls give the device's error codes; the call log keeps the calls.
TEST(SoftwareDeviceCallsTest, ErrorsAndCallLog) {
    TestTarget target(8, 8);
    SoftwareDirect3DDevice device;
    device.EnableCallLog(true);
    EXPECT_EQ(device.BeginScene(), D3D::kErrSceneBeginFailed); // no target yet
    TestTarget sixteen(8, 8);
    D3D::SurfaceView view = sixteen.View(D3D::PixelFormat::R5G6B5);
    EXPECT_EQ(device.SetRenderTarget(view), D3D::kErrInvalidPixelFormat);
    ASSERT_EQ(device.SetRenderTarget(target.View()), D3D::kOk);
    const TLTestVertex v[3] = {TL(0, 0), TL(4, 0), TL(0, 4)};
    EXPECT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, v, 3, 0), D3D::kErrSceneNotInScene);
    EXPECT_EQ(device.BeginScene(), D3D::kOk);
    EXPECT_EQ(device.BeginScene(), D3D::kErrSceneInScene);
    EXPECT_EQ(device.DrawPrimitive(9, D3D::kFormatTLVertex, v, 3, 0), D3D::kErrInvalidPrimitiveType);
    EXPECT_EQ(device.DrawPrimitive(D3D::kTriangleList, 0x100, v, 3, 0), D3D::kErrInvalidVertexType);
    EXPECT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, nullptr, 3, 0), D3D::kErrInvalidParams);
    EXPECT_EQ(device.EndScene(), D3D::kOk);
    EXPECT_EQ(device.EndScene(), D3D::kErrSceneNotInScene);

    const auto& log = device.CallLog();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].name, "BeginScene");
    EXPECT_EQ(log[0].result, D3D::kErrSceneBeginFailed);
    EXPECT_EQ(log[3].name, "DrawPrimitive");
    EXPECT_EQ(log[3].arguments, (std::vector<std::uint32_t>{D3D::kTriangleList, D3D::kFormatTLVertex, 3, 0}));
}

// Textures: power-of-two sides within the limits, in an offered format.
TEST(SoftwareDeviceCallsTest, TextureCreationFollowsTheCapabilities) {
    Direct3DCaps caps;
    caps.maxTextureWidth = 256;
    caps.maxTextureHeight = 256;
    caps.maxTextureAspectRatio = 4;
    caps.textureFormats = static_cast<std::uint32_t>(D3D::PixelFormat::A4R4G4B4);
    SoftwareDirect3DDevice device(caps);
    std::shared_ptr<Direct3DTexture> texture;
    EXPECT_EQ(device.CreateTexture(64, 64, D3D::PixelFormat::A4R4G4B4, texture), D3D::kOk);
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(device.CreateTexture(64, 64, D3D::PixelFormat::A8R8G8B8, texture), D3D::kErrInvalidPixelFormat);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device.CreateTexture(48, 64, D3D::PixelFormat::A4R4G4B4, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.CreateTexture(512, 64, D3D::PixelFormat::A4R4G4B4, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.CreateTexture(256, 32, D3D::PixelFormat::A4R4G4B4, texture), D3D::kErrInvalidParams);
    EXPECT_EQ(device.EnumTextureFormats(), std::vector<D3D::PixelFormat>{D3D::PixelFormat::A4R4G4B4});
}

// Two stages: stage 1 selects its own texture's colour and modulates the alpha, reading
// the second coordinate set.
TEST_F(SoftwareDeviceTest, SecondStageReadsItsOwnTextureAndCoordinates) {
    SetEngineSceneStates(device);
    device.SetRenderState(D3D::kAlphaBlendEnable, 0);
    device.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterPoint);
    device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpSelectArg1);
    device.SetTextureStageState(1, D3D::kColorArg1, D3D::kArgTexture);
    device.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpModulate);
    device.SetTextureStageState(1, D3D::kTexCoordIndex, 1);
    device.SetTextureStageState(1, D3D::kAddressU, D3D::kAddressClamp);
    device.SetTextureStageState(1, D3D::kAddressV, D3D::kAddressClamp);
    auto first = MakeArgbTexture(device, 1, 1, {0x80FFFFFFu});
    auto second = MakeArgbTexture(device, 2, 1, {0xFFFF0000u, 0xFF0000FFu});
    device.SetTexture(0, first);
    device.SetTexture(1, second);
    struct TL2 {
        float x, y, z, rhw;
        std::uint32_t diffuse;
        float u, v, u2, v2;
    };
    // The second set runs right to left: the left half shows the second texel.
    const TL2 quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 1, 0},
                         {-0.5f, 0.5f, 0, 1, 0xFFFFFFFFu, 0, 1, 1, 1},
                         {3.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0, 0, 0},
                         {3.5f, 0.5f, 0, 1, 0xFFFFFFFFu, 1, 1, 0, 1}};
    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex2, quad, 4, 0), D3D::kOk);
    EXPECT_EQ(target.At(0, 0), 0x800000FFu);
    EXPECT_EQ(target.At(1, 0), 0x800000FFu);
    EXPECT_EQ(target.At(2, 0), 0x80FF0000u);
    EXPECT_EQ(target.At(3, 0), 0x80FF0000u);
}

// The plain kernels and the SSE2 and AVX2 ones give the same pixels for random textured,
// tinted, Gouraud and blended draws.
TEST(SoftwareDeviceKernelsTest, PlainAndSimdKernelsAgree) {
    std::srand(1234);
    auto random = [] {
        return static_cast<std::uint32_t>(std::rand()) ^ (static_cast<std::uint32_t>(std::rand()) << 16);
    };
    std::vector<std::uint32_t> texels(64 * 32);
    for (std::uint32_t& t : texels) {
        t = random();
    }
    const std::uint32_t blends[][2] = {{D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha},
                                       {D3D::kBlendSourceAlpha, D3D::kBlendOne},
                                       {D3D::kBlendOne, D3D::kBlendOne},
                                       {D3D::kBlendZero, D3D::kBlendSourceColor},
                                       {D3D::kBlendDestColor, D3D::kBlendSourceColor}};
    for (bool linear : {false, true}) {
        for (const auto& blend : blends) {
            std::vector<KernelSet> levels{KernelSet::Plain, KernelSet::Sse2};
            if (Platform::KernelChoice::Widest() >= KernelSet::Avx2) {
                levels.push_back(KernelSet::Avx2);
            }
            if (Platform::KernelChoice::Widest() >= KernelSet::Avx512) {
                levels.push_back(KernelSet::Avx512);
            }
            std::vector<TestTarget> targets(levels.size(), TestTarget(48, 40));
            for (std::size_t t = 0; t < levels.size(); ++t) {
                TestTarget* target = &targets[t];
                SoftwareDirect3DDevice device;
                device.SetKernelSet(levels[t]);
                ASSERT_EQ(device.SetRenderTarget(target->View()), D3D::kOk);
                ASSERT_EQ(device.BeginScene(), D3D::kOk);
                SetEngineSceneStates(device);
                device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressWrap);
                device.SetTextureStageState(0, D3D::kMagFilter, linear ? D3D::kFilterLinear : D3D::kFilterPoint);
                device.SetRenderState(D3D::kSourceBlend, blend[0]);
                device.SetRenderState(D3D::kDestBlend, blend[1]);
                device.SetTexture(0, MakeArgbTexture(device, 64, 32, texels));
                std::srand(99);
                for (int i = 0; i < 12; ++i) {
                    const TLTestVertex tri[3] = {
                        TL(static_cast<float>(random() % 60) - 6.0f, static_cast<float>(random() % 50) - 5.0f,
                           static_cast<float>(random() % 300) / 100.0f, static_cast<float>(random() % 100) / 100.0f,
                           random()),
                        TL(static_cast<float>(random() % 60) - 6.0f, static_cast<float>(random() % 50) - 5.0f,
                           static_cast<float>(random() % 300) / 100.0f, static_cast<float>(random() % 100) / 100.0f,
                           i % 2 == 0 ? random() : 0xFFFFFFFFu),
                        TL(static_cast<float>(random() % 60) - 6.0f, static_cast<float>(random() % 50) - 5.0f,
                           static_cast<float>(random() % 300) / 100.0f, static_cast<float>(random() % 100) / 100.0f,
                           0xFFFFFFFFu)};
                    ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex, tri, 3, 0), D3D::kOk);
                }
            }
            const TestTarget& plain = targets.front();
            for (std::size_t t = 1; t < levels.size(); ++t) {
                std::int32_t differing = 0;
                for (std::int32_t y = 0; y < 40; ++y) {
                    for (std::int32_t x = 0; x < 48; ++x) {
                        differing += plain.At(x, y) != targets[t].At(x, y) ? 1 : 0;
                    }
                }
                EXPECT_EQ(differing, 0) << "level " << static_cast<int>(levels[t]) << " linear " << linear << " blend "
                                        << blend[0] << "/" << blend[1];
            }
            EXPECT_GT(plain.Count(0xFF000000u), 0);
            EXPECT_LT(plain.Count(0xFF000000u), 48 * 40);
        }
    }
}

} // namespace Orvel::Test

namespace Orvel::Test {
namespace {

struct UprightQuadCase {
    const char* name;
    float left, top, width, height; // on the screen
    float u0, v0;                   // texels at the top left corner
    std::uint32_t diffuse;
    std::uint32_t destBlend;
    bool wrap;
    bool linear;
    bool fan;
    std::int32_t textureSide = 16;
    std::int32_t targetWidth = 48;
    bool untextured = false; // a fill: one colour shaded once for every row
    bool mirrored = false;   // texels right to left, as a sprite turned about its vertical axis
    bool rowFilled = true;   // for a mirrored quad: filled row by row, not as two triangles
};

// Upright quads drawn as a strip or fan (filled row by row when they map texels one to one
// onto pixel centres) give the pixels of the same two triangles drawn as a list (the
// general scan conversion): glyph-like, tinted, additive, wrapped, clamped past the
// texture, on the target's edges, rows longer than a span chunk (inside the texture they
// are blended whole), untextured fills (a dialog's dimming, a fade), and quads that do not
// qualify (off centre, scaled, cut).
const UprightQuadCase kUprightQuads[] = {
    {"Glyph", 9.5f, 3.5f, 9, 16, 2, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false},
    {"Tinted", 0.5f, 0.5f, 16, 16, 0, 0, 0xC0FF9040u, D3D::kBlendInverseSourceAlpha, false, true, false},
    {"Additive", 20.5f, 10.5f, 12, 7, 3, 5, 0xFFFFFFFFu, D3D::kBlendOne, false, true, false},
    {"PointFilter", 4.5f, 6.5f, 15, 9, 1, 1, 0x80FFFFFFu, D3D::kBlendInverseSourceAlpha, false, false, false},
    {"WrappedPastTheTexture", -0.5f, 20.5f, 40, 19, -8, -4, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, true, true,
     false},
    {"ClampedPastTheTexture", 2.5f, 2.5f, 30, 30, -6, -3, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, false,
     false},
    {"WholeTarget", -0.5f, -0.5f, 48, 40, 0, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, true, true, false},
    {"Fan", 7.5f, 8.5f, 10, 11, 4, 2, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, true},
    {"OnePixel", 30.5f, 30.5f, 1, 1, 7, 7, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false},
    {"OffCentre", 5.25f, 7.75f, 12, 12, 0, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false},
    {"CutByTheTarget", 40.5f, 30.5f, 16, 16, 0, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false},
    {"LongRows", 3.5f, 2.5f, 150, 20, 5, 7, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false, 256, 160},
    {"LongTintedRows", 1.5f, 4.5f, 140, 9, 100, 30, 0xC0FF9040u, D3D::kBlendInverseSourceAlpha, false, true, false, 256,
     160},
    {"LongAdditiveRows", 0.5f, 0.5f, 159, 12, 0, 200, 0xFFFFFFFFu, D3D::kBlendOne, false, false, false, 256, 160},
    {"LongRowsWrappedPastTheTexture", -0.5f, 3.5f, 150, 30, 180, 240, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, true,
     true, false, 256, 160},
    {"DimmedWholeTarget", -0.5f, -0.5f, 160, 40, 0, 0, 0x80000000u, D3D::kBlendInverseSourceAlpha, false, true, false,
     16, 160, true},
    {"AdditiveFill", 3.5f, 5.5f, 70, 9, 0, 0, 0x40306090u, D3D::kBlendOne, false, true, false, 16, 160, true},
    {"FillCutByTheTarget", 130.5f, 30.5f, 64, 20, 0, 0, 0xC0FF9040u, D3D::kBlendInverseSourceAlpha, false, true, true,
     16, 160, true},
    {"Mirrored", 9.5f, 3.5f, 9, 16, 2, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false, 16, 48, false,
     true},
    {"MirroredTinted", 0.5f, 0.5f, 16, 16, 0, 0, 0xC0FF9040u, D3D::kBlendInverseSourceAlpha, false, true, true, 16, 48,
     false, true},
    {"MirroredAdditive", 20.5f, 10.5f, 12, 7, 3, 5, 0xFFFFFFFFu, D3D::kBlendOne, false, true, false, 16, 48, false,
     true},
    {"MirroredPointFilter", 4.5f, 6.5f, 15, 9, 1, 1, 0x80FFFFFFu, D3D::kBlendInverseSourceAlpha, false, false, false,
     16, 48, false, true},
    {"MirroredCutByTheTarget", 40.5f, 30.5f, 16, 16, 0, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true,
     false, 16, 48, false, true},
    {"MirroredClampedPastTheTexture", 2.5f, 2.5f, 30, 30, -6, -3, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false,
     true, false, 16, 48, false, true},
    {"MirroredWrappedPastTheTexture", -0.5f, 20.5f, 40, 19, -8, -4, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, true,
     true, false, 16, 48, false, true},
    // Longer than the reversed piece, so a row is turned in several pieces.
    {"MirroredLongRows", 3.5f, 2.5f, 300, 20, 100, 7, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false,
     512, 320, false, true},
    {"MirroredLongTintedRows", 1.5f, 4.5f, 290, 9, 200, 30, 0xC0FF9040u, D3D::kBlendInverseSourceAlpha, false, true,
     false, 512, 320, false, true},
    {"MirroredOffCentre", 5.25f, 7.75f, 12, 12, 0, 0, 0xFFFFFFFFu, D3D::kBlendInverseSourceAlpha, false, true, false,
     16, 48, false, true, false},
};

class UprightQuads : public ::testing::TestWithParam<UprightQuadCase> {};

TEST_P(UprightQuads, SameAsTwoTriangles) {
    const UprightQuadCase& c = GetParam();
    const std::int32_t kSide = c.textureSide;
    const std::int32_t width = c.targetWidth;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kSide * kSide));
    std::uint32_t seed = 31;
    for (std::uint32_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = seed;
    }
    // The texture turned about its vertical axis, for the upright draw a mirrored one must equal.
    std::vector<std::uint32_t> turned(texels.size());
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) {
            turned[static_cast<std::size_t>(y * kSide + x)] =
                texels[static_cast<std::size_t>(y * kSide + kSide - 1 - x)];
        }
    }
    const float right = c.left + c.width;
    const float bottom = c.top + c.height;
    const auto side = static_cast<float>(kSide);
    const float u0 = (c.mirrored ? c.u0 + c.width : c.u0) / side;
    const float v0 = c.v0 / side;
    const float u1 = (c.mirrored ? c.u0 : c.u0 + c.width) / side;
    const float v1 = (c.v0 + c.height) / side;
    const TLTestVertex topLeft = TL(c.left, c.top, u0, v0, c.diffuse);
    const TLTestVertex topRight = TL(right, c.top, u1, v0, c.diffuse);
    const TLTestVertex bottomLeft = TL(c.left, bottom, u0, v1, c.diffuse);
    const TLTestVertex bottomRight = TL(right, bottom, u1, v1, c.diffuse);
    const TLTestVertex strip[4] = {topLeft, bottomLeft, topRight, bottomRight};
    const TLTestVertex fan[4] = {topLeft, topRight, bottomRight, bottomLeft};
    const TLTestVertex stripTriangles[6] = {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight};
    const TLTestVertex fanTriangles[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
    // The mirrored quad's texels read upright from the turned texture.
    const float uTurnedLeft = 1.0f - u0;
    const float uTurnedRight = 1.0f - u1;
    const TLTestVertex upright[4] = {
        TL(c.left, c.top, uTurnedLeft, v0, c.diffuse), TL(c.left, bottom, uTurnedLeft, v1, c.diffuse),
        TL(right, c.top, uTurnedRight, v0, c.diffuse), TL(right, bottom, uTurnedRight, v1, c.diffuse)};

    std::vector<std::uint32_t> background(static_cast<std::size_t>(width * 40));
    for (std::uint32_t& pixel : background) {
        seed = seed * 1664525u + 1013904223u;
        pixel = seed | 0xFF000000u;
    }
    // The quad as a strip or fan, as a list of two triangles, and (mirrored) upright from the
    // turned texture.
    std::vector<TestTarget> targets(3, TestTarget(width, 40));
    for (std::size_t t = 0; t < targets.size(); ++t) {
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                targets[t].Set(x, y, background[static_cast<std::size_t>(y * width + x)]);
            }
        }
        if (t == 2 && !c.mirrored) {
            continue;
        }
        SoftwareDirect3DDevice device;
        ASSERT_EQ(device.SetRenderTarget(targets[t].View()), D3D::kOk);
        ASSERT_EQ(device.BeginScene(), D3D::kOk);
        SetEngineSceneStates(device);
        const std::uint32_t address = c.wrap ? D3D::kAddressWrap : D3D::kAddressClamp;
        device.SetTextureStageState(0, D3D::kAddressU, address);
        device.SetTextureStageState(0, D3D::kAddressV, address);
        device.SetTextureStageState(0, D3D::kMagFilter, c.linear ? D3D::kFilterLinear : D3D::kFilterPoint);
        device.SetRenderState(D3D::kDestBlend, c.destBlend);
        device.SetTexture(0, c.untextured ? nullptr : MakeArgbTexture(device, kSide, kSide, t == 2 ? turned : texels));
        if (t == 0) {
            ASSERT_EQ(device.DrawPrimitive(c.fan ? D3D::kTriangleFan : D3D::kTriangleStrip, D3D::kFormatTLVertex,
                                           c.fan ? fan : strip, 4, 0),
                      D3D::kOk);
            if (c.mirrored) {
                EXPECT_EQ(device.GetRowFills().mirrored, c.rowFilled ? 1 : 0);
            }
        } else if (t == 1) {
            ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleList, D3D::kFormatTLVertex,
                                           c.fan ? fanTriangles : stripTriangles, 6, 0),
                      D3D::kOk);
        } else {
            ASSERT_EQ(device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, upright, 4, 0), D3D::kOk);
        }
    }
    std::int32_t differing = 0;
    std::int32_t differingFromUpright = 0;
    std::int32_t drawn = 0;
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            differing += targets[0].At(x, y) != targets[1].At(x, y) ? 1 : 0;
            differingFromUpright += targets[0].At(x, y) != targets[2].At(x, y) ? 1 : 0;
            drawn += targets[1].At(x, y) != background[static_cast<std::size_t>(y * width + x)] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // Off texel centres the filter's taps differ between the two; on them each pixel is a texel.
    if (c.mirrored && c.rowFilled) {
        EXPECT_EQ(differingFromUpright, 0) << "a mirrored sprite at whole pixels shows its texels, turned";
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(targets[0].PaddingUntouched(0xFF000000u));
}

INSTANTIATE_TEST_SUITE_P(Cases, UprightQuads, ::testing::ValuesIn(kUprightQuads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Orvel::Test
