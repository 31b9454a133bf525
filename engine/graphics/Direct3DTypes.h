#pragma once

#include <array>
#include <cstdint>

// The vocabulary of the Direct3D 7 device as the engine drives it: the numbers are the
// device interface's own, so that states, call logs and stored values read the same
// everywhere.
namespace Orvel::D3D {

// Results: 0 for success, negative for a failure (the DirectDraw and Direct3D codes).
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kErrUnsupported = static_cast<std::int32_t>(0x80004001u);   // E_NOTIMPL
inline constexpr std::int32_t kErrGeneric = static_cast<std::int32_t>(0x80004005u);       // E_FAIL
inline constexpr std::int32_t kErrOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);   // E_OUTOFMEMORY
inline constexpr std::int32_t kErrInvalidParams = static_cast<std::int32_t>(0x80070057u); // E_INVALIDARG

constexpr std::int32_t MakeDirectDrawResult(std::uint32_t code) {
    return static_cast<std::int32_t>(0x88760000u | code);
}

inline constexpr std::int32_t kErrInvalidObject = MakeDirectDrawResult(130);
inline constexpr std::int32_t kErrInvalidPixelFormat = MakeDirectDrawResult(145);
inline constexpr std::int32_t kErrOutOfVideoMemory = MakeDirectDrawResult(380);
inline constexpr std::int32_t kErrSurfaceBusy = MakeDirectDrawResult(430);
inline constexpr std::int32_t kErrSurfaceLost = MakeDirectDrawResult(450);
inline constexpr std::int32_t kErrNoDirectDrawHardware = MakeDirectDrawResult(563);
inline constexpr std::int32_t kErrNotLocked = MakeDirectDrawResult(584);
inline constexpr std::int32_t kErrTextureBadSize = MakeDirectDrawResult(738);
inline constexpr std::int32_t kErrInvalidPrimitiveType = MakeDirectDrawResult(736);
inline constexpr std::int32_t kErrInvalidVertexType = MakeDirectDrawResult(737);
inline constexpr std::int32_t kErrSceneInScene = MakeDirectDrawResult(760);
inline constexpr std::int32_t kErrSceneNotInScene = MakeDirectDrawResult(761);
inline constexpr std::int32_t kErrSceneBeginFailed = MakeDirectDrawResult(762);
inline constexpr std::int32_t kErrInvalidVertexFormat = MakeDirectDrawResult(2048);
inline constexpr std::int32_t kErrWrongTextureFormat = MakeDirectDrawResult(2072);

inline bool Failed(std::int32_t result) {
    return result < 0;
}

// Render states.
enum RenderState : std::uint32_t {
    kZEnable = 7,
    kZWriteEnable = 14,
    kSourceBlend = 19,
    kDestBlend = 20,
    kCullMode = 22,
    kDitherEnable = 26,
    kAlphaBlendEnable = 27,
    kSpecularEnable = 29,
    kLighting = 137,
    kScissorTestEnable = 174,
};
inline constexpr std::uint32_t kRenderStateCount = 256;

enum Blend : std::uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSourceColor = 3,
    kBlendInverseSourceColor = 4,
    kBlendSourceAlpha = 5,
    kBlendInverseSourceAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInverseDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInverseDestColor = 10,
};

enum Cull : std::uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };

// Texture stage states.
enum StageState : std::uint32_t {
    kColorOp = 1,
    kColorArg1 = 2,
    kColorArg2 = 3,
    kAlphaOp = 4,
    kAlphaArg1 = 5,
    kAlphaArg2 = 6,
    kTexCoordIndex = 11,
    kAddressU = 13,
    kAddressV = 14,
    kMagFilter = 16,
    kMinFilter = 17,
    kMipFilter = 18,
};
inline constexpr std::uint32_t kStageStateCount = 32;
inline constexpr std::uint32_t kStageCount = 2;

enum TextureOp : std::uint32_t {
    kOpDisable = 1,
    kOpSelectArg1 = 2,
    kOpSelectArg2 = 3,
    kOpModulate = 4,
    kOpAdd = 7,
};

enum TextureArg : std::uint32_t { kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2 };

enum Address : std::uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3 };

// Magnification and minification filters; the mip filter's "none" is 1 and "point" 2.
enum Filter : std::uint32_t { kFilterPoint = 1, kFilterLinear = 2 };
inline constexpr std::uint32_t kMipFilterNone = 1;
inline constexpr std::uint32_t kMipFilterPoint = 2;

enum TransformState : std::uint32_t { kWorld = 1, kView = 2, kProjection = 3 };

enum Primitive : std::uint32_t {
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6,
};

// Flexible vertex format bits.
inline constexpr std::uint32_t kFvfXyz = 0x002;
inline constexpr std::uint32_t kFvfXyzRhw = 0x004;
inline constexpr std::uint32_t kFvfPositionMask = 0x00E;
inline constexpr std::uint32_t kFvfNormal = 0x010;
inline constexpr std::uint32_t kFvfDiffuse = 0x040;
inline constexpr std::uint32_t kFvfSpecular = 0x080;
inline constexpr std::uint32_t kFvfTexCountShift = 8;
inline constexpr std::uint32_t kFvfTexCountMask = 0xF00;

// Pre-transformed vertex with one texture (TLVertex), with two textures (TLVertex2), and
// the untransformed vertex with two textures of the 3D drawing.
inline constexpr std::uint32_t kFormatTLVertex = 0x1C4;
inline constexpr std::uint32_t kFormatTLVertex2 = 0x244;
inline constexpr std::uint32_t kFormatVertex3D = 0x242;

inline constexpr std::uint32_t kClearTarget = 1;
inline constexpr std::uint32_t kClearZBuffer = 2;

// Texture formats: the first four numbers are also the bits of the device's offered-format
// set and the format of a texture grid.
enum class PixelFormat : std::int32_t {
    Unknown = 0,
    A8R8G8B8 = 1,
    A4R4G4B4 = 2,
    R5G6B5 = 4,
    Palette8 = 8,
    X1R5G5B5 = 16,
    X8R8G8B8 = 32,
};

constexpr std::int32_t BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::A8R8G8B8:
        case PixelFormat::X8R8G8B8:
            return 4;
        case PixelFormat::A4R4G4B4:
        case PixelFormat::R5G6B5:
        case PixelFormat::X1R5G5B5:
            return 2;
        case PixelFormat::Palette8:
            return 1;
        case PixelFormat::Unknown:
            break;
    }
    return 0;
}

// A 4 x 4 matrix in the device's convention: rows, a point is the row (x, y, z, 1) on the
// left.
struct Matrix {
    std::array<std::array<float, 4>, 4> m{};

    static Matrix Identity() {
        Matrix out;
        for (std::size_t i = 0; i < 4; ++i) {
            out.m[i][i] = 1.0f;
        }
        return out;
    }
    Matrix operator*(const Matrix& other) const {
        Matrix out;
        for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (std::size_t k = 0; k < 4; ++k) {
                    sum += m[r][k] * other.m[k][c];
                }
                out.m[r][c] = sum;
            }
        }
        return out;
    }
    bool operator==(const Matrix&) const = default;
};

// Pixels of the render target that drawing and clearing keep to while kScissorTestEnable is on;
// right and bottom are outside.
struct ScissorRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct Viewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// A surface's memory as the device reads and writes it: the first pixel, the distance
// between rows in bytes, the size and the format. The owner keeps the memory alive while a
// view of it is in use.
struct SurfaceView {
    void* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    PixelFormat format = PixelFormat::Unknown;
};

// One palette entry of an 8-bit texture: the flags byte carries the alpha.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};

} // namespace Orvel::D3D
