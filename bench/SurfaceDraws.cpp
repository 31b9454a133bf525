// The display image's surface routines (drawing straight into a locked DirectDraw surface)
// side by side with the software references on the same pictures and surface layouts:
// pixman's bilinear rotation composited OVER, SDL2's scaled blit with blending, SDL_FillRect
// and SDL_BlitSurface. Prints "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/headless/HeadlessWindow.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/SpritePixels.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvel::Color;
using Orvel::DDImage;
using Orvel::DDInterface;
using Orvel::MemoryImage;
using Orvel::Rect;
using OrvelBench::MakeSprite;
using OrvelBench::Premultiplied;
namespace Platform = Orvel::Platform;

// Both sides of every comparison draw onto a picture of this size. kScreenW * kScreenH is 786,432,
// so the products below fit in 32 bits before they are cast to size_t.
constexpr std::int32_t kScreenW = 1024;
constexpr std::int32_t kScreenH = 768;
constexpr std::int32_t kSprite = 256;
constexpr double kAngle = 0.5; // radians
const Rect kScreen(0, 0, kScreenW, kScreenH);
// Position and size, not corners: the 256x256 sprite grows to 600x450. The box ends at (700, 550),
// inside the screen, so clipping plays no part in the stretch case.
const Rect kStretchTo(100, 100, 600, 450);

// An application stand-in: the display answers the format questions; no shared images.
class BenchImageHost : public Orvel::ImageHost {
public:
    // Not owned. While it is null, GetDisplayFormat answers with the software format; Surfaces
    // sets it once the display has been initialised.
    const DDInterface* mDisplay = nullptr;
    const Orvel::NativeDisplay& GetDisplayFormat() const override {
        return mDisplay != nullptr ? *mDisplay : GetSoftwareFormat();
    }

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string&) override {
        return std::make_unique<MemoryImage>();
    }
};

// A windowed display on a headless desktop of the given layout and a screen-sized display
// image whose picture lives in its surface.
struct Surfaces {
    // The host and the device are declared ahead of the display built on references to them, so
    // they are destroyed after it.
    BenchImageHost host;
    std::unique_ptr<Platform::DisplayDevice> device;
    Platform::HeadlessWindow window{{0, 0, 1600, 1200}};
    std::unique_ptr<DDInterface> display;
    std::unique_ptr<DDImage> screen;
    std::unique_ptr<MemoryImage> sprite;

    // The steps depend on each other: the display needs the device, InitDisplay needs the sizes
    // and a created window, and the screen image needs an initialised display.
    explicit Surfaces(Platform::PixelFormat format) {
        device = Platform::DisplayDevice::MakeHeadless(1600, 1200, format);
        display = std::make_unique<DDInterface>(host, *device);
        display->Settings().mWidth = kScreenW;
        display->Settings().mHeight = kScreenH;
        Platform::WindowSettings settings;
        settings.width = kScreenW;
        settings.height = kScreenH;
        // The || skips InitDisplay when the window could not be created. Either failure aborts, so
        // a half-built fixture never reaches a measurement.
        if (!window.Create(settings) || display->InitDisplay(&window, true) != DDInterface::RESULT_OK) {
            std::fprintf(stderr, "display: %s\n", display->GetErrorText().c_str());
            std::abort();
        }
        host.mDisplay = display.get();
        screen = std::make_unique<DDImage>(*display);
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(kScreenW * kScreenH), 0xFF000000u);
        screen->SetPixels(black.data(), kScreenW, kScreenH, true);
        screen->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0, 255), 0); // moves the picture into the surface
        // Both conditions matter: a surface must exist and the image must hold no pixels in
        // memory. Otherwise the draws could be measured on a memory picture instead of the locked
        // surface.
        if (screen->GetSurface() == nullptr || screen->mBits != nullptr) {
            std::fprintf(stderr, "display: the screen image has no surface\n");
            std::abort();
        }
        // MakeSprite with the same size also feeds the pixman and SDL fixtures, so all sides draw
        // the same picture.
        const std::vector<std::uint32_t> pixels = MakeSprite(kSprite, kSprite);
        sprite = std::make_unique<MemoryImage>();
        sprite->SetPixels(pixels.data(), kSprite, kSprite, true);
    }
    ~Surfaces() {
        // The screen image goes before the display it was constructed on. The remaining members
        // follow in reverse order of declaration.
        screen.reset();
        display.reset();
    }
};

Platform::PixelFormat Layout(bool rgb565) {
    return rgb565 ? Platform::PixelFormats::kR5G6B5 : Platform::PixelFormats::kX8R8G8B8;
}

using OrvelBench::AlternatingRounds;

std::string Suffix(bool rgb565) {
    // The suffix becomes part of the side names, and main builds the same names again to look up
    // results, so both must go through this function.
    return rgb565 ? "565" : "Xrgb";
}

// --- Ours -------------------------------------------------------------------------------

AlternatingRounds::Side OursRotated(bool rgb565) {
    // The fixture is built here, outside the returned callable, which does nothing but draw. The
    // shared pointer in the capture keeps it alive as long as the callable. The screen is not
    // cleared between calls, so each draw lands on the previous result.
    auto s = std::make_shared<Surfaces>(Layout(rgb565));
    return {"OursRotated" + Suffix(rgb565), [s] {
                // (384, 256) centres the sprite: (1024 - 256) / 2 and (768 - 256) / 2. The pivot
                // (128, 128) is relative to the sprite's corner, which puts the centre of rotation
                // at (512, 384), the point PixmanRotated uses.
                s->screen->DrawImageRotated(s->sprite.get(), 384.0f, 256.0f, Rect(0, 0, kSprite, kSprite), kScreen,
                                            Orvel::gWhiteColor, 0, kAngle, kSprite / 2.0f, kSprite / 2.0f);
                // A compiler barrier: the written pixels count as observed, so the drawing cannot
                // be optimised away.
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side OursStretchNearest() {
    auto s = std::make_shared<Surfaces>(Layout(false));
    return {"OursStretchNearestXrgb", [s] {
                s->screen->DrawImageStretched(s->sprite.get(), kStretchTo, Rect(0, 0, kSprite, kSprite), kScreen,
                                              Orvel::gWhiteColor, 0, true);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side OursFill(bool rgb565) {
    auto s = std::make_shared<Surfaces>(Layout(rgb565));
    return {"OursFill" + Suffix(rgb565), [s] {
                // The colour and the covered area must stay equal to those in SdlFill, or the two
                // sides do different work.
                s->screen->FillRect(kScreen, Color(40, 120, 200, 255), 0);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side OursAlphaBlit(bool rgb565) {
    auto s = std::make_shared<Surfaces>(Layout(rgb565));
    return {"OursAlphaBlit" + Suffix(rgb565), [s] {
                // The sprite covers (300, 200) to (556, 456), wholly on screen and unscaled, as in
                // SdlAlphaBlit.
                s->screen->DrawImage(s->sprite.get(), 300, 200, Rect(0, 0, kSprite, kSprite), Orvel::gWhiteColor, 0);
                benchmark::ClobberMemory();
            }};
}

// --- References -------------------------------------------------------------------------

// pixman: premultiplied source, bilinear filter, the same rotation about the sprite's centre
// placed where ours puts it, OVER onto the covered box of the destination.
class PixmanRotated {
public:
    // The pixel vectors are declared before the images, so they are filled before pixman is given
    // their addresses; they must not be resized afterwards. mDest has 32 bits per pixel for either
    // layout, and r5g6b5 with its 2048-byte rows uses the first half of it.
    explicit PixmanRotated(bool rgb565)
        : mSource(Premultiplied(MakeSprite(kSprite, kSprite))), mDest(static_cast<std::size_t>(kScreenW * kScreenH), 0),
          mSrc(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, mSource.data(), kSprite * 4)),
          mDst(pixman_image_create_bits(rgb565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH, mDest.data(),
                                        kScreenW * (rgb565 ? 2 : 4))) {
        const double c = std::cos(kAngle);
        const double sn = std::sin(kAngle);
        // The centre in screen coordinates, (512, 384).
        const double cx = 384.0 + kSprite / 2.0;
        const double cy = 256.0 + kSprite / 2.0;
        // Destination to source: translate to the centre, rotate back, translate to the sprite's centre.
        pixman_transform_t t{};
        t.matrix[0][0] = pixman_double_to_fixed(c);
        t.matrix[0][1] = pixman_double_to_fixed(sn);
        // The offsets make the centre map onto the sprite's centre. With c = 0.8776 and sn =
        // 0.4794 this one is 128 - (449.3 + 184.1), about -505.4, so screen point (512, 384) gives
        // source x = 128.
        t.matrix[0][2] = pixman_double_to_fixed(kSprite / 2.0 - (c * cx + sn * cy));
        t.matrix[1][0] = pixman_double_to_fixed(-sn);
        t.matrix[1][1] = pixman_double_to_fixed(c);
        t.matrix[1][2] = pixman_double_to_fixed(kSprite / 2.0 - (-sn * cx + c * cy));
        t.matrix[2][2] = pixman_fixed_1;
        pixman_image_set_transform(mSrc, &t);
        pixman_image_set_filter(mSrc, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Samples outside the sprite are transparent, so the corners of the box that the rotated
        // sprite does not reach leave the destination unchanged under OVER.
        pixman_image_set_repeat(mSrc, PIXMAN_REPEAT_NONE);
        // Half the side of the square that encloses the rotated sprite: 128 * (0.8776 + 0.4794) is
        // about 173.7. The box then starts at (338, 210) with size 348 + 1 = 349. The extra pixel
        // makes up for rounding the corner down, which could otherwise cut off the right or bottom
        // edge.
        const double half = kSprite / 2.0 * (std::fabs(c) + std::fabs(sn));
        mX = static_cast<std::int32_t>(std::floor(cx - half));
        mY = static_cast<std::int32_t>(std::floor(cy - half));
        mSize = static_cast<std::int32_t>(std::ceil(2 * half)) + 1;
    }
    ~PixmanRotated() {
        // The destructor body runs before the vectors are released, so the images never outlive
        // the pixels they point to.
        pixman_image_unref(mSrc);
        pixman_image_unref(mDst);
    }
    // A copy would release the same two images a second time.
    PixmanRotated(const PixmanRotated&) = delete;
    PixmanRotated& operator=(const PixmanRotated&) = delete;

    void Run() {
        // The source position equals the destination position because the transform expects screen
        // coordinates. With (0, 0) as the source position the sprite would be sampled from the
        // wrong place.
        pixman_image_composite32(PIXMAN_OP_OVER, mSrc, nullptr, mDst, mX, mY, 0, 0, mX, mY, mSize, mSize);
        benchmark::ClobberMemory();
    }

private:
    std::vector<std::uint32_t> mSource;
    std::vector<std::uint32_t> mDest;
    pixman_image_t* mSrc;
    pixman_image_t* mDst;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mSize = 0;
};

AlternatingRounds::Side Pixman(bool rgb565) {
    // The class cannot be copied, but a lambda holding a shared pointer to it can.
    auto pixman = std::make_shared<PixmanRotated>(rgb565);
    return {"PixmanRotated" + Suffix(rgb565), [pixman] { pixman->Run(); }};
}

struct SdlPictures {
    // Straight alpha, as SDL's blend mode expects; the pixman side premultiplies the same pixels
    // instead.
    std::vector<std::uint32_t> spritePixels = MakeSprite(kSprite, kSprite);
    std::vector<std::uint32_t> screenPixels = std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenW * kScreenH));
    SDL_Surface* sprite = nullptr;
    SDL_Surface* screen = nullptr;

    explicit SdlPictures(bool rgb565) {
        // Surfaces made from existing pixels do not own them, so both vectors must stay in place
        // and keep their size while the surfaces exist.
        sprite = SDL_CreateRGBSurfaceWithFormatFrom(spritePixels.data(), kSprite, kSprite, 32, kSprite * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
        // SDL takes the blend mode from the source surface of a blit, so it is set on the sprite
        // and not on the screen.
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
        screen = rgb565 ? SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.data(), kScreenW, kScreenH, 16, kScreenW * 2,
                                                             SDL_PIXELFORMAT_RGB565)
                        : SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                             SDL_PIXELFORMAT_RGB888);
    }
    ~SdlPictures() {
        // This frees the surface headers; the pixels go with the vectors afterwards.
        SDL_FreeSurface(sprite);
        SDL_FreeSurface(screen);
    }
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;
};

AlternatingRounds::Side SdlStretchBlend() {
    auto p = std::make_shared<SdlPictures>(false);
    return {"SdlStretchBlendXrgb", [p] {
                // Both rectangles are made anew on every call because SDL writes the clipped
                // result back into the destination rectangle.
                SDL_Rect from{0, 0, kSprite, kSprite};
                SDL_Rect to{kStretchTo.mX, kStretchTo.mY, kStretchTo.mWidth, kStretchTo.mHeight};
                SDL_BlitScaled(p->sprite, &from, p->screen, &to);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side SdlFill(bool rgb565) {
    auto p = std::make_shared<SdlPictures>(rgb565);
    // Converted once, outside the measured call. In 565 the channels shrink to 5, 30 and 25, which
    // pack into 0x2BD9.
    const Uint32 colour = SDL_MapRGB(p->screen->format, 40, 120, 200);
    return {"SdlFill" + Suffix(rgb565), [p, colour] {
                // A null rectangle fills the whole surface, matching kScreen on our side.
                SDL_FillRect(p->screen, nullptr, colour);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side SdlAlphaBlit(bool rgb565) {
    auto p = std::make_shared<SdlPictures>(rgb565);
    return {"SdlAlphaBlit" + Suffix(rgb565), [p] {
                SDL_Rect from{0, 0, kSprite, kSprite};
                SDL_Rect to{300, 200, kSprite, kSprite};
                SDL_BlitSurface(p->sprite, &from, p->screen, &to);
                benchmark::ClobberMemory();
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    for (const bool rgb565 : {false, true}) {
        const std::string l = Suffix(rgb565);
        // Fresh fixtures are built for each layout, so no picture is shared between the two sides
        // or between cases.
        rounds.Compare("Rotated" + l, {OursRotated(rgb565), Pixman(rgb565)});
        rounds.Compare("Fill" + l, {OursFill(rgb565), SdlFill(rgb565)});
        rounds.Compare("AlphaBlit" + l, {OursAlphaBlit(rgb565), SdlAlphaBlit(rgb565)});
    }
    // The stretch is compared in the 32-bit layout alone; both of its side functions fix that
    // layout themselves.
    rounds.Compare("StretchXrgb", {OursStretchNearest(), SdlStretchBlend()});
    for (const bool rgb565 : {false, true}) {
        const std::string l = Suffix(rgb565);
        // The last two arguments must match the side names exactly. For false, l is "Xrgb" and the
        // pair is OursRotatedXrgb and PixmanRotatedXrgb.
        rounds.PrintRatio("rotated_bilinear_" + l + "_vs_pixman", "OursRotated" + l, "PixmanRotated" + l);
        rounds.PrintRatio("fill_" + l + "_vs_SDL_FillRect", "OursFill" + l, "SdlFill" + l);
        rounds.PrintRatio("alpha_blit_" + l + "_vs_SDL_BlitSurface", "OursAlphaBlit" + l, "SdlAlphaBlit" + l);
    }
    rounds.PrintRatio("stretch_nearest_Xrgb_vs_SDL_BlitScaled", "OursStretchNearestXrgb", "SdlStretchBlendXrgb");
    return 0;
}
