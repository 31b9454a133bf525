// The memory image's blitters side by side with SDL2's software blitters and pixman on
// the same pictures. Prints "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "engine/graphics/Color.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/SpritePixels.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvel::Color;
using Orvel::MemoryImage;
using Orvel::Rect;
using OrvelBench::MakeSprite;
using OrvelBench::Premultiplied;

// A repeatable opaque pattern: the index times a large odd constant, shifted down eight bits,
// fills the colour bytes, and the OR forces alpha to 255 whatever the shift leaves in the top
// byte. Index 0 gives 0xFF000000 and index 1 gives 0xFF9E3779. Equal sizes give equal pictures, so
// no seed has to be kept.
std::vector<std::uint32_t> MakeOpaque(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    return pixels;
}

// The same premultiply as a caller would run it per frame: c x a / 255 rounded, exact,
// without a division, red and blue side by side (the compiler vectorises the loop).
void PremultiplyInto(const std::vector<std::uint32_t>& pixels, std::vector<std::uint32_t>& out) {
    // The output is written by index and not resized, so it must already hold at least as many
    // pixels as the input.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        // Red and blue are multiplied in one word, each in its own 16-bit field. The largest field
        // is 255 x 255 + 128 = 65153, and adding its own high byte gives 65407, so blue cannot
        // carry into red.
        const std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
        const std::uint32_t g = ((p >> 8) & 0xFFu) * a + 0x80u;
        // Adding the high byte back before the shift stands in for the division by 255. A channel
        // of 200 at alpha 128 gives 25600 + 128 = 25728, plus 100 is 25828, and its high byte is
        // 100, the rounded value of 100.39. Green's result already lies in bits 8 to 15, so it is
        // masked and not shifted down.
        out[i] = (a << 24) | (((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) | ((g + (g >> 8)) & 0xFF00u);
    }
}

// The height is derived from the pixel count, so the width must be non-zero and divide it exactly:
// 786432 pixels at width 1024 give 768 rows.
std::shared_ptr<MemoryImage> MakeImage(const std::vector<std::uint32_t>& pixels, std::int32_t width) {
    auto image = std::make_shared<MemoryImage>();
    image->SetPixels(pixels.data(), width, static_cast<std::int32_t>(pixels.size()) / width, true);
    return image;
}

// The surface points into the vector and does not copy it, so the vector must outlive the surface
// and must not be resized meanwhile. The pitch is in bytes, four for each pixel. The result can be
// null; Surface checks for that.
SDL_Surface* MakeSurface(std::vector<std::uint32_t>& pixels, std::int32_t width, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, static_cast<int>(pixels.size()) / width, 32,
                                              width * 4, format);
}

// As with the SDL surface, pixman draws straight into the vector's storage, which has to stay in
// place while the image lives. The caller owns the returned reference and must unref it.
pixman_image_t* MakePixman(std::vector<std::uint32_t>& pixels, std::int32_t width, pixman_format_code_t format) {
    return pixman_image_create_bits(format, width, static_cast<int>(pixels.size()) / width, pixels.data(), width * 4);
}

// One set of pictures for every side. Members are initialised in the order they are declared, so
// each copy or premultiplied version must stay below the picture it is made from. SDL2 and pixman
// keep pointers into these vectors, so none may be resized once a side has been built.
struct Pictures {
    static constexpr std::int32_t kScreenW = 1024;
    static constexpr std::int32_t kScreenH = 768;
    std::vector<std::uint32_t> screen = MakeOpaque(kScreenW, kScreenH);
    // The screen as made, for our images to copy: the references draw into `screen` itself,
    // and SDL2's blits onto it as XRGB leave alpha bytes other than 255 behind, which would
    // make our copies translucent pictures.
    std::vector<std::uint32_t> screenCopy = screen;
    std::vector<std::uint32_t> opaque = MakeOpaque(kScreenW, kScreenH);
    std::vector<std::uint32_t> sprite = MakeSprite(512, 512);
    std::vector<std::uint32_t> spritePremultiplied = Premultiplied(sprite);
    // Target of the premultiply that is timed. Starting as a copy gives it the right size, and
    // keeping it apart leaves spritePremultiplied untouched for the plain pixman cases.
    std::vector<std::uint32_t> spriteWork = spritePremultiplied;
    std::vector<std::uint32_t> small = MakeSprite(256, 256);
    std::vector<std::uint32_t> smallPremultiplied = Premultiplied(small);
    std::vector<std::uint32_t> large = MakeSprite(800, 600);
    std::vector<std::uint32_t> largePremultiplied = Premultiplied(large);
    // Opaque twins of the small and large sprites, for SDL2's linear stretch.
    std::vector<std::uint32_t> smallOpaque = MakeOpaque(256, 256);
    std::vector<std::uint32_t> largeOpaque = MakeOpaque(800, 600);
    // A destination with alpha: the sprite pattern over the whole screen, the same picture
    // straight for us and SDL2 and premultiplied for pixman.
    std::vector<std::uint32_t> translucent = MakeSprite(kScreenW, kScreenH);
    std::vector<std::uint32_t> translucentPremultiplied = Premultiplied(translucent);
    // Drawn on by both SDL2 and pixman in the destination-alpha case, straight for one and
    // premultiplied for the other. Its content depends on whose prepare step ran last, so each
    // side has to restore it before its own draw.
    std::vector<std::uint32_t> translucentWork = translucent;
};

// The tints of the tinted cases: a half-transparent sprite (white at alpha 128, as a fading
// sprite or a text shadow) and a coloured one.
const Color kFadeTint(255, 255, 255, 128);
const Color kColourTint(255, 200, 100, 200);

// Built on the first call and kept until the program exits, so the surfaces, pixman images and
// closures that refer to its vectors stay valid throughout the run.
Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

using OrvelBench::AlternatingRounds;
using Side = AlternatingRounds::Side;

// Ours: each side owns its images.
struct OursBlit {
    // Shared pointers, so that a closure capturing this by value keeps both images alive after the
    // function that built them has returned.
    std::shared_ptr<MemoryImage> dest;
    std::shared_ptr<MemoryImage> source;
};

// The destination is taken to be as wide as the screen, so its pixels must be a full-screen
// picture; only the source's width varies.
OursBlit OursImages(std::vector<std::uint32_t>& destPixels, const std::vector<std::uint32_t>& sourcePixels,
                    std::int32_t sourceWidth) {
    return {MakeImage(destPixels, Pictures::kScreenW), MakeImage(sourcePixels, sourceWidth)};
}

// The images are built here, outside the closure, so their set-up is not part of the timed work.
// DoNotOptimize on a destination pixel keeps the compiler from treating the result as unused.
Side OursOpaqueBlit() {
    auto b = OursImages(Shared().screenCopy, Shared().opaque, Pictures::kScreenW);
    return {"ours/opaque_blit", [b] {
                b.dest->DrawImage(b.source.get(), 0, 0, Rect(0, 0, 1024, 768), Orvel::gWhiteColor, 0);
                benchmark::DoNotOptimize(b.dest->mBits[0]);
            }};
}

// Serves the plain, tinted and additive cases; the additive one passes mode 1, the others 0. The
// tint arrives by reference but is captured by value, so the closure does not depend on the
// caller's object. The destination is not restored between draws.
Side OursSpriteBlit(const char* name, const Color& tint, std::int32_t mode) {
    auto b = OursImages(Shared().screenCopy, Shared().sprite, 512);
    return {name, [b, tint, mode] {
                b.dest->DrawImage(b.source.get(), 100, 100, Rect(0, 0, 512, 512), tint, mode);
                benchmark::DoNotOptimize(b.dest->mBits[0]);
            }};
}

// Each draw starts from the same translucent destination (restored outside the timing).
Side OursDestAlphaBlit() {
    Pictures& p = Shared();
    auto b = OursImages(p.translucent, p.sprite, 512);
    return {"ours/dest_alpha_blit",
            [b] {
                b.dest->DrawImage(b.source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 0);
                benchmark::DoNotOptimize(b.dest->mBits[0]);
            },
            [b] {
                // Both hold 1024 x 768 pixels of four bytes, so the whole picture goes back in one
                // copy of 3145728 bytes.
                const std::vector<std::uint32_t>& start = Shared().translucent;
                std::memcpy(b.dest->mBits.get(), start.data(), start.size() * sizeof(std::uint32_t));
            }};
}

// The sprite turned left to right, as a character walking the other way.
Side OursMirroredAlphaBlit() {
    auto b = OursImages(Shared().screenCopy, Shared().sprite, 512);
    return {"ours/mirrored_alpha_blit", [b] {
                b.dest->DrawImageMirrored(b.source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 0);
                benchmark::DoNotOptimize(b.dest->mBits[0]);
            }};
}

Side OursStretch(const char* name, bool fast, bool enlarge) {
    auto b = enlarge ? OursImages(Shared().screenCopy, Shared().small, 256)
                     : OursImages(Shared().screenCopy, Shared().large, 800);
    const Rect sourceRect = enlarge ? Rect(0, 0, 256, 256) : Rect(0, 0, 800, 600);
    const Rect destRect = enlarge ? Rect(0, 0, 800, 600) : Rect(0, 0, 200, 150);
    return {name, [b, sourceRect, destRect, fast] {
                b.dest->DrawImageStretched(b.source.get(), destRect, sourceRect, Rect(0, 0, 1024, 768),
                                           Orvel::gWhiteColor, 0, fast);
                benchmark::DoNotOptimize(b.dest->mBits[0]);
            }};
}

// The rectangle and colour are repeated in SdlAlphaFill and PixmanAlphaFill; a change here has to
// be made there too, or the ratio compares different work.
Side OursAlphaFill() {
    std::shared_ptr<MemoryImage> dest = MakeImage(Shared().screenCopy, Pictures::kScreenW);
    return {"ours/alpha_fill", [dest] {
                dest->FillRect(Rect(100, 100, 800, 600), Color(40, 80, 160, 128), 0);
                benchmark::DoNotOptimize(dest->mBits[0]);
            }};
}

// An SDL2 surface owned with its pixels' owner.
using SurfacePtr = std::shared_ptr<SDL_Surface>;
SurfacePtr Surface(std::vector<std::uint32_t>& pixels, std::int32_t width, Uint32 format) {
    SDL_Surface* surface = MakeSurface(pixels, width, format);
    // Stops the program at once: blits on a null surface would return early with an error and be
    // timed as very fast ones.
    if (surface == nullptr) {
        std::fprintf(stderr, "SDL surface: %s\n", SDL_GetError());
        std::exit(1);
    }
    return SurfacePtr(surface, SDL_FreeSurface);
}

// SDL2. Alpha sprites are run-length encoded, as SDL2 does for sprites blitted many times.
Side SdlBlit(const char* name, SDL_BlendMode mode, bool opaqueSource, const Color& tint = Orvel::gWhiteColor) {
    Pictures& p = Shared();
    SurfacePtr dest = Surface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    // The opaque source has the destination's own format, so no conversion is needed; the sprite
    // needs ARGB for its alpha to count.
    SurfacePtr source = opaqueSource ? Surface(p.opaque, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888)
                                     : Surface(p.sprite, 512, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source.get(), mode);
    SDL_SetSurfaceColorMod(source.get(), static_cast<Uint8>(tint.mRed), static_cast<Uint8>(tint.mGreen),
                           static_cast<Uint8>(tint.mBlue));
    SDL_SetSurfaceAlphaMod(source.get(), static_cast<Uint8>(tint.mAlpha));
    if (mode == SDL_BLENDMODE_BLEND) {
        SDL_SetSurfaceRLE(source.get(), 1);
    }
    // The same positions as our side: the opaque picture at the origin, the sprite at 100, 100.
    // The zero width and height do not matter, because SDL_BlitSurface takes the size from the
    // source.
    const SDL_Rect at{opaqueSource ? 0 : 100, opaqueSource ? 0 : 100, 0, 0};
    return {name, [dest, source, at] {
                // A fresh copy for each run, because SDL_BlitSurface writes the clipped rectangle
                // back into the one it is given.
                SDL_Rect target = at;
                SDL_BlitSurface(source.get(), nullptr, dest.get(), &target);
                benchmark::DoNotOptimize(Shared().screen[0]);
            }};
}

Side SdlDestAlphaBlit() {
    Pictures& p = Shared();
    // Declared with alpha, so that SDL2 must work out the destination's alpha as well as its
    // colours. It draws on the work copy because translucent has to stay intact as the picture to
    // restore from.
    SurfacePtr dest = Surface(p.translucentWork, Pictures::kScreenW, SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr source = Surface(p.sprite, 512, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(source.get(), 1);
    return {"sdl/dest_alpha_blit",
            [dest, source] {
                SDL_Rect target{100, 100, 0, 0};
                SDL_BlitSurface(source.get(), nullptr, dest.get(), &target);
                benchmark::DoNotOptimize(Shared().translucentWork[0]);
            },
            [] {
                Pictures& q = Shared();
                std::memcpy(q.translucentWork.data(), q.translucent.data(),
                            q.translucent.size() * sizeof(std::uint32_t));
            }};
}

Side SdlStretch(const char* name, bool fast, bool enlarge) {
    Pictures& p = Shared();
    SurfacePtr dest = Surface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    SurfacePtr source =
        enlarge ? Surface(p.small, 256, SDL_PIXELFORMAT_ARGB8888) : Surface(p.large, 800, SDL_PIXELFORMAT_ARGB8888);
    // The linear stretch works within one format and does not blend.
    SurfacePtr linearSource = enlarge ? Surface(p.smallOpaque, 256, SDL_PIXELFORMAT_XRGB8888)
                                      : Surface(p.largeOpaque, 800, SDL_PIXELFORMAT_XRGB8888);
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    const SDL_Rect destRect = enlarge ? SDL_Rect{0, 0, 800, 600} : SDL_Rect{0, 0, 200, 150};
    return {name, [dest, source, linearSource, destRect, fast] {
                SDL_Rect target = destRect;
                // The fast path scales and blends the alpha sprite. The smooth path resamples the
                // opaque picture without blending, so its time leaves out a step that the other
                // sides' smooth draws include.
                if (fast) {
                    SDL_BlitScaled(source.get(), nullptr, dest.get(), &target);
                } else {
                    SDL_SoftStretchLinear(linearSource.get(), nullptr, dest.get(), &target);
                }
                benchmark::DoNotOptimize(Shared().screen[0]);
            }};
}

Side SdlAlphaFill() {
    SurfacePtr dest = Surface(Shared().screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    // The renderer draws into the surface without owning it, so the closure holds both.
    std::shared_ptr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(dest.get()), SDL_DestroyRenderer);
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer.get(), 40, 80, 160, 128);
    return {"sdl/alpha_fill", [dest, renderer] {
                const SDL_Rect rect{100, 100, 800, 600};
                SDL_RenderFillRect(renderer.get(), &rect);
                // SDL2 can queue render commands; without the flush the timing might cover only
                // the queueing, not the fill.
                SDL_RenderFlush(renderer.get());
                benchmark::DoNotOptimize(Shared().screen[0]);
            }};
}

// The floor for an opaque blit: source and destination have the same size and no gaps between
// rows, so one contiguous copy does the whole job.
Side Memcpy() {
    return {"memcpy/opaque_blit", [] {
                Pictures& p = Shared();
                std::memcpy(p.screen.data(), p.opaque.data(), p.opaque.size() * sizeof(std::uint32_t));
                benchmark::DoNotOptimize(p.screen[0]);
            }};
}

// pixman, with the fast paths an expert would give it: premultiplied sources, the
// destination declared without alpha where it has none, a solid mask for a tint.
struct PixmanCase {
    pixman_op_t op = PIXMAN_OP_OVER;
    // Not owned. It must be set, and the source width and destination sizes must be non-zero,
    // because PixmanComposite dereferences and divides by them unchecked. It is not const because
    // the premultiplying cases write into it.
    std::vector<std::uint32_t>* source = nullptr;
    std::int32_t sourceWidth = 0;
    std::int32_t destWidth = 0; // the area drawn, scaled when it differs from the source
    std::int32_t destHeight = 0;
    // Takes effect only when the drawn size differs from the source's and boxConvolution is off.
    pixman_filter_t filter = PIXMAN_FILTER_NEAREST;
    bool boxConvolution = false;
    const Color* tint = nullptr; // solid mask: alpha only for grey tints, per channel otherwise
    bool translucentDest = false;
    // The opaque screen declared with alpha: the same pixels, and pixman's ADD has its fast
    // path only for an a8r8g8b8 destination.
    bool alphaDest = false;
    // Premultiply the straight source into the one drawn inside the timing, as a caller
    // holding straight-alpha images (the engine's format) would have to each frame.
    const std::vector<std::uint32_t>* straightSource = nullptr;
    // Turned left to right by its transform (x to width - x), sampled nearest.
    bool mirrored = false;
};

// Sets up the pixman images for one case once, so that Run holds just the work to be timed. It
// owns a reference to each image, while the pixels belong to Shared().
class PixmanComposite {
public:
    explicit PixmanComposite(const PixmanCase& c)
        : mCase(c), mDestPixels(c.translucentDest ? Shared().translucentWork : Shared().screen),
          mDest(MakePixman(mDestPixels, Pictures::kScreenW,
                           c.translucentDest || c.alphaDest ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8)),
          mSource(MakePixman(*c.source, c.sourceWidth, PIXMAN_a8r8g8b8)) {
        const std::int32_t sourceHeight = static_cast<std::int32_t>(c.source->size()) / c.sourceWidth;
        if (c.destWidth != c.sourceWidth || c.destHeight != sourceHeight) {
            // A pixman transform maps destination positions to source positions, so the factor is
            // source over destination: shrinking 800 to 200 gives 4.0, enlarging 256 to 800 gives
            // 0.32.
            Scale(static_cast<double>(c.sourceWidth) / c.destWidth, static_cast<double>(sourceHeight) / c.destHeight);
        }
        if (c.mirrored) {
            pixman_transform_t transform;
            pixman_transform_init_identity(&transform);
            // Source x becomes width minus x. Pixels are sampled at their centres, so in a
            // 512-wide sprite destination 0.5 reads 511.5, the last pixel, and 511.5 reads 0.5,
            // the first. This replaces any transform and filter set by Scale, so a case cannot be
            // both scaled and mirrored.
            transform.matrix[0][0] = pixman_int_to_fixed(-1);
            transform.matrix[0][2] = pixman_int_to_fixed(c.sourceWidth);
            pixman_image_set_transform(mSource, &transform);
            pixman_image_set_filter(mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        if (c.tint != nullptr) {
            // Premultiplies a tint channel and widens it to 16 bits: 255 at alpha 255 gives 65535,
            // and 200 at alpha 200 gives 40313. The multiplications come first so that the
            // division loses less than one step.
            const auto channel = [&](std::int32_t value) {
                return static_cast<std::uint16_t>(value * c.tint->mAlpha * 257 / 255);
            };
            // For white, every premultiplied channel equals the alpha, so an alpha-only mask gives
            // the same picture with less work. Any other tint, greys below white included, needs
            // component alpha to scale each channel by its own factor.
            const bool grey = c.tint->mRed == 255 && c.tint->mGreen == 255 && c.tint->mBlue == 255;
            const pixman_color_t color{channel(c.tint->mRed), channel(c.tint->mGreen), channel(c.tint->mBlue),
                                       static_cast<std::uint16_t>(c.tint->mAlpha * 257)};
            mMask = pixman_image_create_solid_fill(&color);
            pixman_image_set_component_alpha(mMask, grey ? 0 : 1);
        }
    }
    ~PixmanComposite() {
        if (mMask != nullptr) {
            pixman_image_unref(mMask);
        }
        pixman_image_unref(mSource);
        pixman_image_unref(mDest);
    }
    // A copy would hold the same image pointers and release them a second time.
    PixmanComposite(const PixmanComposite&) = delete;
    PixmanComposite& operator=(const PixmanComposite&) = delete;

    void Run() {
        if (mCase.straightSource != nullptr) {
            PremultiplyInto(*mCase.straightSource, *mCase.source);
        }
        // Unscaled draws go to 100, 100 and scaled ones to the origin, as on our side. Only the
        // widths are compared, so a case scaled in height alone would be placed at 100.
        const std::int32_t at = mCase.destWidth == mCase.sourceWidth ? 100 : 0;
        pixman_image_composite32(mCase.op, mSource, mMask, mDest, 0, 0, 0, 0, at, at, mCase.destWidth,
                                 mCase.destHeight);
        benchmark::DoNotOptimize(mDestPixels[0]);
    }

    // The translucent destination back to its first pixels, premultiplied.
    void Prepare() {
        // Meant for cases with a translucent destination; on any other it would overwrite the
        // shared screen with the sprite pattern.
        const std::vector<std::uint32_t>& start = Shared().translucentPremultiplied;
        std::memcpy(mDestPixels.data(), start.data(), start.size() * sizeof(std::uint32_t));
    }

private:
    void Scale(double sx, double sy) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
        pixman_image_set_transform(mSource, &transform);
        if (mCase.boxConvolution) {
            int count = 0;
            pixman_fixed_t* params = pixman_filter_create_separable_convolution(
                &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
                PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
            pixman_image_set_filter(mSource, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
            // Setting the filter copies the parameters, so the array allocated by pixman can be
            // freed straight away.
            std::free(params);
        } else {
            pixman_image_set_filter(mSource, mCase.filter, nullptr, 0);
        }
    }

    PixmanCase mCase;
    // Must stay declared before mDest, whose initialiser reads it.
    std::vector<std::uint32_t>& mDestPixels;
    pixman_image_t* mDest;
    pixman_image_t* mSource;
    pixman_image_t* mMask = nullptr;
};

// The composite cannot be copied, so the draw and restore closures share one through a shared
// pointer, and it lives as long as either of them.
Side Pixman(std::string name, const PixmanCase& c) {
    auto composite = std::make_shared<PixmanComposite>(c);
    Side side{std::move(name), [composite] { composite->Run(); }, {}};
    if (c.translucentDest) {
        side.prepare = [composite] { composite->Prepare(); };
    }
    return side;
}

Side PixmanAlphaFill() {
    std::shared_ptr<pixman_image_t> dest(MakePixman(Shared().screen, Pictures::kScreenW, PIXMAN_x8r8g8b8),
                                         pixman_image_unref);
    return {
        "pixman/alpha_fill", [dest] {
            // Premultiplied (40, 80, 160) at alpha 128, 16 bits per channel.
            const pixman_color_t color{40 * 128 * 257 / 255, 80 * 128 * 257 / 255, 160 * 128 * 257 / 255, 128 * 257};
            const pixman_rectangle16_t rect{100, 100, 800, 600};
            pixman_image_fill_rectangles(PIXMAN_OP_OVER, dest.get(), &color, 1, &rect);
            benchmark::DoNotOptimize(Shared().screen[0]);
        }};
}

PixmanCase SpriteCase(pixman_op_t op) {
    PixmanCase c;
    c.op = op;
    c.source = &Shared().spritePremultiplied;
    // Equal source and destination sizes keep the constructor from setting a scale.
    c.sourceWidth = c.destWidth = c.destHeight = 512;
    return c;
}

// Keeps the source's address, so it must be a vector that outlives the case, such as one in
// Shared(). With box set, the filter passed is ignored.
PixmanCase ScaledCase(std::vector<std::uint32_t>& source, std::int32_t width, std::int32_t destWidth,
                      std::int32_t destHeight, pixman_filter_t filter, bool box) {
    PixmanCase c;
    c.source = &source;
    c.sourceWidth = width;
    c.destWidth = destWidth;
    c.destHeight = destHeight;
    c.filter = filter;
    c.boxConvolution = box;
    return c;
}

// The same pixman draws paying for the premultiply of the straight-alpha sprite each frame,
// which no caller does: printed as a note, not a ratio to meet.
PixmanCase Premultiplying(const Color* tint, bool translucentDest) {
    PixmanCase c = SpriteCase(PIXMAN_OP_OVER);
    // Run premultiplies the straight sprite into this copy before every composite.
    c.source = &Shared().spriteWork;
    c.straightSource = &Shared().sprite;
    c.tint = tint;
    c.translucentDest = translucentDest;
    return c;
}

// Works on its own copy of the case, so a shared base such as SpriteCase's result can be reused.
// All four settings are overwritten, including any the case already had.
PixmanCase With(PixmanCase c, const Color* tint, bool translucentDest, bool alphaDest, bool mirrored) {
    c.tint = tint;
    c.translucentDest = translucentDest;
    c.alphaDest = alphaDest;
    c.mirrored = mirrored;
    return c;
}

// Every case: its name and the sides timed in turn (ours first).
void CompareAll(AlternatingRounds& rounds) {
    Pictures& p = Shared();
    const PixmanCase over = SpriteCase(PIXMAN_OP_OVER);
    rounds.Compare("opaque_blit", {OursOpaqueBlit(), SdlBlit("sdl/opaque_blit", SDL_BLENDMODE_NONE, true), Memcpy()});
    rounds.Compare("alpha_blit",
                   {OursSpriteBlit("ours/alpha_blit", Orvel::gWhiteColor, 0),
                    SdlBlit("sdl/alpha_blit", SDL_BLENDMODE_BLEND, false), Pixman("pixman/alpha_blit", over),
                    Pixman("pixman_premultiplying/alpha_blit", Premultiplying(nullptr, false))});
    rounds.Compare("tinted_blit", {OursSpriteBlit("ours/tinted_blit", kFadeTint, 0),
                                   SdlBlit("sdl/tinted_blit", SDL_BLENDMODE_BLEND, false, kFadeTint),
                                   Pixman("pixman/tinted_blit", With(over, &kFadeTint, false, false, false)),
                                   Pixman("pixman_premultiplying/tinted_blit", Premultiplying(&kFadeTint, false))});
    rounds.Compare("colour_tinted_blit",
                   {OursSpriteBlit("ours/colour_tinted_blit", kColourTint, 0),
                    SdlBlit("sdl/colour_tinted_blit", SDL_BLENDMODE_BLEND, false, kColourTint),
                    Pixman("pixman/colour_tinted_blit", With(over, &kColourTint, false, false, false)),
                    Pixman("pixman_premultiplying/colour_tinted_blit", Premultiplying(&kColourTint, false))});
    rounds.Compare("dest_alpha_blit", {OursDestAlphaBlit(), SdlDestAlphaBlit(),
                                       Pixman("pixman/dest_alpha_blit", With(over, nullptr, true, false, false)),
                                       Pixman("pixman_premultiplying/dest_alpha_blit", Premultiplying(nullptr, true))});
    // Has no SDL2 side, since SDL_BlitSurface cannot mirror.
    rounds.Compare("mirrored_alpha_blit", {OursMirroredAlphaBlit(), Pixman("pixman/mirrored_alpha_blit",
                                                                           With(over, nullptr, false, false, true))});
    rounds.Compare("additive_blit",
                   {OursSpriteBlit("ours/additive_blit", Orvel::gWhiteColor, 1),
                    SdlBlit("sdl/additive_blit", SDL_BLENDMODE_ADD, false),
                    Pixman("pixman/additive_blit", With(SpriteCase(PIXMAN_OP_ADD), nullptr, false, true, false))});
    rounds.Compare("fast_stretch_256_to_800x600",
                   {OursStretch("ours/fast_stretch_256_to_800x600", true, true),
                    SdlStretch("sdl/fast_stretch_256_to_800x600", true, true),
                    Pixman("pixman/fast_stretch_256_to_800x600",
                           ScaledCase(p.smallPremultiplied, 256, 800, 600, PIXMAN_FILTER_NEAREST, false))});
    rounds.Compare("fast_stretch_800x600_to_200x150",
                   {OursStretch("ours/fast_stretch_800x600_to_200x150", true, false),
                    SdlStretch("sdl/fast_stretch_800x600_to_200x150", true, false),
                    Pixman("pixman/fast_stretch_800x600_to_200x150",
                           ScaledCase(p.largePremultiplied, 800, 200, 150, PIXMAN_FILTER_NEAREST, false))});
    rounds.Compare("smooth_stretch_256_to_800x600",
                   {OursStretch("ours/smooth_stretch_256_to_800x600", false, true),
                    Pixman("pixman/smooth_stretch_256_to_800x600",
                           ScaledCase(p.smallPremultiplied, 256, 800, 600, PIXMAN_FILTER_BILINEAR, false)),
                    SdlStretch("sdl/smooth_stretch_256_to_800x600", false, true)});
    // The shrink is a box over every source pixel: pixman's separable box convolution does
    // that work.
    rounds.Compare("smooth_shrink_800x600_to_200x150",
                   {OursStretch("ours/smooth_shrink_800x600_to_200x150", false, false),
                    Pixman("pixman_box/smooth_shrink_800x600_to_200x150",
                           ScaledCase(p.largePremultiplied, 800, 200, 150, PIXMAN_FILTER_NEAREST, true))});
    rounds.Compare("alpha_fill", {OursAlphaFill(), SdlAlphaFill(), PixmanAlphaFill()});
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    CompareAll(rounds);
    // These names must match the ones CompareAll gives its sides, because the keys are joined from
    // text: "opaque_blit" with "memcpy" compares "ours/opaque_blit" with "memcpy/opaque_blit". A
    // case added there needs an entry here to be reported.
    for (const char* what :
         {"additive_blit", "alpha_blit", "alpha_fill", "colour_tinted_blit", "dest_alpha_blit",
          "fast_stretch_256_to_800x600", "fast_stretch_800x600_to_200x150", "mirrored_alpha_blit", "opaque_blit",
          "smooth_shrink_800x600_to_200x150", "smooth_stretch_256_to_800x600", "tinted_blit"}) {
        const std::string ours = std::string("ours/") + what;
        // Every case is paired with every reference, including pairs that CompareAll does not
        // time, such as "memcpy/alpha_blit", so PrintRatio is also called with names that have no
        // timings.
        for (const char* reference : {"sdl", "pixman", "pixman_box", "memcpy"}) {
            rounds.PrintRatio(std::string(what) + "_vs_" + reference, ours, std::string(reference) + "/" + what);
        }
        rounds.PrintNote(std::string(what) + "_vs_pixman_premultiplying", ours,
                         std::string("pixman_premultiplying/") + what);
    }
    return 0;
}
