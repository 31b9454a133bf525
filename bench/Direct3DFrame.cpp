// A frame of the kind the game draws on its Direct3D road, 1024 x 768: a full-screen opaque
// background, 150 alpha-blended sprites of 64 x 64 to 128 x 128 (30 tinted, 20 additive, a
// third of them stretched with bilinear filtering) and 20 lines of image-font text. The same
// scene goes through the renderer and the software Direct3D device, through SDL2's software
// renderer (SDL_RenderGeometry) and through pixman composites of the same images.
#include "bench/support/AlternatingRounds.h"
#include "bench/support/SpritePixels.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/TextureSizeRule.h"
#include "engine/graphics/MemoryImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Text starts at (20, 30), so its 60 glyphs of 9 pixels end at column 560, and its last line, at
// 30 + 19 * 36 = 714, ends at row 730, inside the frame. Check larger counts against these bounds.
// Another frame size also needs the fixed 512 x 384 quarters in SdlFrame changed.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kSprites = 150;
constexpr std::int32_t kTinted = 30;
constexpr std::int32_t kAdditive = 20;
constexpr std::int32_t kTextLines = 20;
constexpr std::int32_t kGlyphsPerLine = 60;
constexpr std::int32_t kGlyphWidth = 9;
constexpr std::int32_t kGlyphHeight = 16;
constexpr std::int32_t kAtlasColumns = 16;
constexpr std::int32_t kAtlasRows = 6;
// The picture sizes times 1.25 are whole (64 gives 80, 112 gives 140, 128 gives 160), so
// SpriteSize loses nothing when it truncates. A larger factor would let sprites cross the frame
// edge, since their positions leave room for 160 pixels.
constexpr float kStretch = 1.25f;
// As ARGB this is alpha 192, red 255, green 144, blue 64. PixmanFrame prepares tinted copies for
// this one value, so a second tint in the scene would need copies of its own there.
constexpr std::uint32_t kTint = 0xC0FF9040u;

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels; // straight ARGB
};

// The tint is held twice: OursFrame and SdlFrame multiply by tint, while PixmanFrame looks only at
// tinted to pick a prepared copy. The two must agree, or the sides draw different pictures.
struct Sprite {
    std::int32_t picture = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool tinted = false;
    bool additive = false;
    bool bilinear = false;
    std::uint32_t tint = 0xFFFFFFFFu;
};

struct Glyph {
    std::int32_t x, y;   // on the screen
    std::int32_t sx, sy; // in the atlas
};

// The scene, made once with a fixed seed.
struct Scene {
    Picture background;
    std::vector<Picture> pictures;
    Picture atlas;
    std::vector<Sprite> sprites;
    std::vector<Glyph> glyphs;

    Scene() {
        std::uint32_t seed = 12345;
        // A linear congruential step whose unsigned overflow is meant to wrap. The result lies in
        // 0 to range - 1, taken from 15 bits, so a range above 32768 would never be filled. The
        // scene depends on the order of the calls: adding or moving one changes what follows it.
        auto next = [&seed](std::uint32_t range) {
            seed = seed * 214013u + 2531011u;
            return ((seed >> 16) & 0x7FFFu) % range;
        };
        background = {kWidth, kHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight))};
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                background.pixels[static_cast<std::size_t>(y * kWidth + x)] =
                    0xFF000000u | (static_cast<std::uint32_t>(x / 4) & 0xFF) << 16 |
                    (static_cast<std::uint32_t>(y / 3) & 0xFF) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
            }
        }
        for (std::int32_t size : {64, 80, 96, 112, 128}) {
            Picture p{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
            const float r = static_cast<float>(size) / 2.0f;
            for (std::int32_t y = 0; y < size; ++y) {
                for (std::int32_t x = 0; x < size; ++x) {
                    // Distance of the pixel's centre from the picture's centre, as a fraction of
                    // the radius. The added half keeps the disc symmetric: at size 64, columns 31
                    // and 32 lie 0.5 to either side of 32.
                    const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
                    // Opaque up to 0.8 of the radius, then a linear fall to zero at the rim: d =
                    // 0.9 gives 0.1 * 5 * 255, cut to 127. The soft rim gives the blenders partial
                    // alpha to work on, besides fully opaque and fully clear pixels.
                    const std::uint32_t alpha = d >= 1.0f  ? 0u
                                                : d < 0.8f ? 255u
                                                           : static_cast<std::uint32_t>((1.0f - d) * 5.0f * 255.0f);
                    p.pixels[static_cast<std::size_t>(y * size + x)] =
                        alpha << 24 | static_cast<std::uint32_t>(x * 255 / size) << 16 |
                        static_cast<std::uint32_t>(y * 255 / size) << 8 | 0x80u;
                }
            }
            pictures.push_back(std::move(p));
        }
        atlas = {kAtlasColumns * kGlyphWidth, kAtlasRows * kGlyphHeight, {}};
        atlas.pixels.resize(static_cast<std::size_t>(atlas.width * atlas.height));
        for (std::int32_t y = 0; y < atlas.height; ++y) {
            for (std::int32_t x = 0; x < atlas.width; ++x) {
                // The last two columns of a cell stay blank as the gap between letters. The
                // pattern varies with the atlas column but not with its row, so codes 5 and 21
                // look alike though they are read from different places.
                const bool ink = ((x % kGlyphWidth) * 7 + (y % kGlyphHeight) * 3 + x / kGlyphWidth) % 5 < 2 &&
                                 x % kGlyphWidth < kGlyphWidth - 2;
                atlas.pixels[static_cast<std::size_t>(y * atlas.width + x)] = ink ? 0xFFFFFFFFu : 0x00FFFFFFu;
            }
        }
        for (std::int32_t i = 0; i < kSprites; ++i) {
            Sprite s;
            s.picture = static_cast<std::int32_t>(next(5));
            // The highest x is 863 and the highest y 607, so even a 128 picture stretched to 160
            // ends at 1023 and 767. No sprite reaches over the frame edge, and clipping plays no
            // part in the comparison.
            s.x = static_cast<std::int32_t>(next(kWidth - 160));
            s.y = static_cast<std::int32_t>(next(kHeight - 160));
            s.tinted = i < kTinted;
            s.additive = i >= kTinted && i < kTinted + kAdditive;
            // Stretching cuts across the other kinds: of the 50 stretched sprites, 10 are also
            // tinted and 7 also additive. Tinted and additive never meet, as their index ranges
            // are apart.
            s.bilinear = i % 3 == 0;
            s.tint = s.tinted ? kTint : 0xFFFFFFFFu;
            sprites.push_back(s);
        }
        for (std::int32_t line = 0; line < kTextLines; ++line) {
            for (std::int32_t g = 0; g < kGlyphsPerLine; ++g) {
                const std::int32_t code = static_cast<std::int32_t>(next(kAtlasColumns * kAtlasRows));
                // The code is split into atlas column and row: 37 gives column 5 and row 2, so the
                // cell starts at (45, 32).
                glyphs.push_back({20 + g * kGlyphWidth, 30 + line * (kGlyphHeight + 20),
                                  (code % kAtlasColumns) * kGlyphWidth, (code / kAtlasColumns) * kGlyphHeight});
            }
        }
    }

    // Side length on the screen, not in the picture. The three renderers take it from here, so
    // that they cover the same square.
    std::int32_t SpriteSize(const Sprite& s) const {
        const std::int32_t size = pictures[static_cast<std::size_t>(s.picture)].width;
        return s.bilinear ? static_cast<std::int32_t>(static_cast<float>(size) * kStretch) : size;
    }
};

// Built on the first call and kept until the program ends, so the frames may hold a reference to
// it and share one set of source pixels.
const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

std::unique_ptr<Orvel::MemoryImage> MakeImage(const Picture& picture) {
    auto image = std::make_unique<Orvel::MemoryImage>();
    image->SetPixels(picture.pixels.data(), picture.width, picture.height, true);
    return image;
}

// An opaque image would go to a 16-bit texture; the other sides draw it at full colour.
std::unique_ptr<Orvel::MemoryImage> FullColour(std::unique_ptr<Orvel::MemoryImage> image) {
    // The flag is added to those already set. OursFrame does this while its members are
    // initialised, ahead of the first draw, which makes the textures.
    image->mTextureFlags |= Orvel::kTextureNever565;
    return image;
}

// Which parts of the scene a draw takes: all for the timing, one at a time to find where the
// pictures differ.
enum Part : std::uint32_t {
    // Single bits, so that parts can be joined with |; kAllParts is their sum and must grow with a
    // new bit.
    kBackground = 1,
    kPlainSprites = 2,
    kTintedSprites = 4,
    kAdditiveSprites = 8,
    kStretchedSprites = 16,
    kText = 32,
    kAllParts = 63,
};

// A sprite belongs to exactly one kind, and stretched wins over the rest. Sprite 0 is both tinted
// and stretched, so it is drawn with kStretchedSprites and not with kTintedSprites. Drawing the
// four kinds one by one therefore takes each sprite once.
bool Takes(std::uint32_t parts, const Sprite& s) {
    const std::uint32_t kind = s.bilinear   ? kStretchedSprites
                               : s.additive ? kAdditiveSprites
                               : s.tinted   ? kTintedSprites
                                            : kPlainSprites;
    return (parts & kind) != 0;
}

// Member order matters here: scene comes before the images built from it, and frame before the
// renderer that draws into it. The surface given to the renderer points straight into frame, which
// must not be resized afterwards.
struct OursFrame {
    const Scene& scene = TheScene();
    std::vector<std::uint32_t> frame =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight), 0xFF000000u);
    Orvel::D3DInterface renderer;
    std::unique_ptr<Orvel::MemoryImage> background = FullColour(MakeImage(scene.background));
    std::vector<std::unique_ptr<Orvel::MemoryImage>> pictures;
    std::unique_ptr<Orvel::MemoryImage> atlas = MakeImage(scene.atlas);
    bool ready = false;

    OursFrame() {
        Orvel::D3DDisplaySource source;
        source.drawSurface = {frame.data(), kWidth, kHeight, kWidth * 4, Orvel::D3D::PixelFormat::X8R8G8B8};
        source.drawWidth = kWidth;
        source.drawHeight = kHeight;
        source.clientWidth = kWidth;
        source.clientHeight = kHeight;
        // On failure the object still exists but must not be drawn with; callers test ready first.
        ready = renderer.InitFromDisplay(source);
        for (const Picture& p : scene.pictures) {
            pictures.push_back(MakeImage(p));
        }
        if (ready) {
            Draw(kAllParts); // uploads the textures
        }
    }
    ~OursFrame() {
        // The images go before the renderer: it lets go of their textures first.
        renderer.ReleaseAll();
    }

    // Nothing clears the frame first: the opaque background covers what the last draw left.
    // Without kBackground the chosen parts blend onto the previous picture, so repeated calls
    // would add up.
    void Draw(std::uint32_t parts) {
        const Orvel::Rect screen(0, 0, kWidth, kHeight);
        if ((parts & kBackground) != 0) {
            renderer.DrawImage(background.get(), 0, 0, Orvel::Rect(0, 0, kWidth, kHeight), Orvel::gWhiteColor, 0,
                               false);
        }
        for (const Sprite& s : scene.sprites) {
            if (!Takes(parts, s)) {
                continue;
            }
            Orvel::MemoryImage* image = pictures[static_cast<std::size_t>(s.picture)].get();
            const Orvel::Color color(s.tint);
            const Orvel::Rect whole(0, 0, image->mWidth, image->mHeight);
            const std::int32_t mode = s.additive ? 1 : 0;
            if (s.bilinear) {
                const std::int32_t size = scene.SpriteSize(s);
                renderer.DrawImageStretched(image, Orvel::Rect(s.x, s.y, size, size), whole, screen, color, mode, false,
                                            false);
            } else {
                renderer.DrawImage(image, static_cast<float>(s.x), static_cast<float>(s.y), whole, color, mode, false);
            }
        }
        if ((parts & kText) != 0) {
            for (const Glyph& g : scene.glyphs) {
                renderer.DrawImage(atlas.get(), static_cast<float>(g.x), static_cast<float>(g.y),
                                   Orvel::Rect(g.sx, g.sy, kGlyphWidth, kGlyphHeight), Orvel::gWhiteColor, 0, false);
            }
        }
        // The scene is ended within the call, so callers read frame only after this and the next
        // Draw starts a scene of its own.
        renderer.EndSceneIfBegun();
    }
};

// SDL2's software renderer on a surface over its own frame.
class SdlFrame {
public:
    SdlFrame() {
        // The surface uses mFrame's memory without copying it, so the vector must keep its size
        // and outlive the surface. The pitch is in bytes, four to a pixel.
        mSurface = SDL_CreateRGBSurfaceWithFormatFrom(mFrame.data(), kWidth, kHeight, 32, kWidth * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
        mRenderer = mSurface != nullptr ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
        if (mRenderer == nullptr) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        // SDL2's software geometry cannot take a 1024-texel texture: the background goes as four
        // quads of 512 x 384, the same pixels.
        for (std::int32_t q = 0; q < 4; ++q) {
            Picture part{512, 384, std::vector<std::uint32_t>(512 * 384)};
            for (std::int32_t y = 0; y < 384; ++y) {
                for (std::int32_t x = 0; x < 512; ++x) {
                    // Quarter q starts at column (q % 2) * 512 and row (q / 2) * 384: q = 3 begins
                    // at (512, 384). Draw places the quads by the same rule.
                    part.pixels[static_cast<std::size_t>(y * 512 + x)] =
                        mScene.background
                            .pixels[static_cast<std::size_t>((y + (q / 2) * 384) * kWidth + x + (q % 2) * 512)];
                }
            }
            mQuarters.push_back(Texture(part));
            SDL_SetTextureBlendMode(mQuarters.back(), SDL_BLENDMODE_NONE);
        }
        for (const Picture& p : mScene.pictures) {
            mPictures.push_back(Texture(p));
        }
        mAtlas = Texture(mScene.atlas);
        SDL_SetTextureBlendMode(mAtlas, SDL_BLENDMODE_BLEND);
        Draw();
    }
    // Textures go first, because destroying an SDL renderer also frees the textures that belong to
    // it and the pointers here would then dangle. The surface goes last, as the renderer draws on
    // it.
    ~SdlFrame() {
        for (SDL_Texture* t : mQuarters)
            SDL_DestroyTexture(t);
        for (SDL_Texture* t : mPictures)
            SDL_DestroyTexture(t);
        SDL_DestroyTexture(mAtlas);
        SDL_DestroyRenderer(mRenderer);
        SDL_FreeSurface(mSurface);
    }
    // The raw SDL pointers are owned here; a copy would free them a second time and draw into the
    // first object's frame.
    SdlFrame(const SdlFrame&) = delete;
    SdlFrame& operator=(const SdlFrame&) = delete;

    // Takes no parts, unlike the other two sides, so SDL2 is timed on the whole scene but left out
    // of the picture differences.
    void Draw() {
        for (std::int32_t q = 0; q < 4; ++q) {
            Quad(mQuarters[static_cast<std::size_t>(q)], static_cast<float>((q % 2) * 512),
                 static_cast<float>((q / 2) * 384), 512, 384, {0, 0, 1, 1}, 0xFFFFFFFFu);
        }
        for (const Sprite& s : mScene.sprites) {
            SDL_Texture* t = mPictures[static_cast<std::size_t>(s.picture)];
            // The 150 sprites share five textures, and these modes stay with a texture once set.
            // Both are set before each quad, or a sprite would inherit the mode of the last one to
            // use its picture.
            SDL_SetTextureBlendMode(t, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, s.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            const auto size = static_cast<float>(mScene.SpriteSize(s));
            Quad(t, static_cast<float>(s.x), static_cast<float>(s.y), size, size, {0, 0, 1, 1}, s.tint);
        }
        const float aw = static_cast<float>(mScene.atlas.width);
        const float ah = static_cast<float>(mScene.atlas.height);
        for (const Glyph& g : mScene.glyphs) {
            // Texel positions become fractions of the atlas: the cell at (45, 32) in 144 x 96 runs
            // from 0.3125 to 0.375 across and from a third to a half down.
            Quad(mAtlas, static_cast<float>(g.x), static_cast<float>(g.y), kGlyphWidth, kGlyphHeight,
                 {static_cast<float>(g.sx) / aw, static_cast<float>(g.sy) / ah,
                  static_cast<float>(g.sx + kGlyphWidth) / aw, static_cast<float>(g.sy + kGlyphHeight) / ah},
                 0xFFFFFFFFu);
        }
        // SDL2 may hold draw commands back in a queue. The flush makes them reach mFrame inside
        // the timed call.
        SDL_RenderFlush(mRenderer);
        benchmark::DoNotOptimize(mFrame.data());
    }

private:
    // The surface only borrows the picture's pixels and is freed at once. The texture has its own
    // copy, so a short-lived picture such as the background quarter may be passed. Nothing writes
    // through the const_cast.
    SDL_Texture* Texture(const Picture& p) {
        SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(p.pixels.data()), p.width,
                                                                 p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = SDL_CreateTextureFromSurface(mRenderer, texels);
        SDL_FreeSurface(texels);
        return t;
    }

    // uv: left, top, right, bottom.
    void Quad(SDL_Texture* t, float x, float y, float w, float h, const std::array<float, 4>& uv, std::uint32_t tint) {
        // Two triangles over corners ordered top left, top right, bottom left, bottom right; they
        // share the diagonal from corner 1 to corner 2.
        static constexpr std::array<int, 6> kIndices{0, 1, 2, 1, 3, 2};
        // The tint is ARGB and SDL_Color takes red, green, blue, alpha; the casts keep the low
        // byte. The same colour on the four corners gives an even tint, and 0xFFFFFFFF leaves the
        // texture as it is.
        const SDL_Color color{static_cast<Uint8>(tint >> 16), static_cast<Uint8>(tint >> 8), static_cast<Uint8>(tint),
                              static_cast<Uint8>(tint >> 24)};
        const std::array<SDL_Vertex, 4> v{
            SDL_Vertex{{x, y}, color, {uv[0], uv[1]}}, SDL_Vertex{{x + w, y}, color, {uv[2], uv[1]}},
            SDL_Vertex{{x, y + h}, color, {uv[0], uv[3]}}, SDL_Vertex{{x + w, y + h}, color, {uv[2], uv[3]}}};
        SDL_RenderGeometry(mRenderer, t, v.data(), 4, kIndices.data(), 6);
    }

    const Scene& mScene = TheScene();
    std::vector<std::uint32_t> mFrame =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight), 0xFF000000u);
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    std::vector<SDL_Texture*> mQuarters;
    std::vector<SDL_Texture*> mPictures;
    SDL_Texture* mAtlas = nullptr;
};

// pixman works on premultiplied pixels: the images are converted once, outside the timing.
std::vector<std::uint32_t> Premultiplied(const Picture& p) {
    return OrvelBench::Premultiplied(p.pixels);
}

// pixman has no way to multiply a source by a colour per channel before blending (a
// component-alpha mask also weighs the destination per channel, a different picture): the
// tinted sprites are drawn from tinted copies made once, as the premultiplied ones are.
Picture Tinted(const Picture& p, std::uint32_t tint) {
    Picture out = p;
    // Multiplies two bytes as fractions of 255 and rounds to nearest: 200 by 144 is 28800, and
    // 28927 / 255 gives 113, where plain truncation would give 112. A factor of 255 returns the
    // value unchanged.
    const auto scale = [](std::uint32_t value, std::uint32_t factor) { return (value * factor + 127) / 255; };
    for (std::uint32_t& c : out.pixels) {
        // Works on straight colours, alpha included; Image premultiplies the result afterwards.
        // Tinting premultiplied pixels this way would leave the colours unscaled by the tint's
        // alpha.
        const std::uint32_t a = scale(c >> 24, tint >> 24);
        const std::uint32_t r = scale((c >> 16) & 0xFF, (tint >> 16) & 0xFF);
        const std::uint32_t g = scale((c >> 8) & 0xFF, (tint >> 8) & 0xFF);
        const std::uint32_t b = scale(c & 0xFF, tint & 0xFF);
        c = a << 24 | r << 16 | g << 8 | b;
    }
    return out;
}

struct PixmanFrame {
    const Scene& scene = TheScene();
    std::vector<std::uint32_t> frame =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight), 0xFF000000u);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    std::vector<std::vector<std::uint32_t>> storage;
    pixman_image_t* background = nullptr;
    // Indexed by picture, then plain or tinted.
    std::vector<std::array<pixman_image_t*, 2>> pictures;
    std::vector<std::array<pixman_image_t*, 2>> stretched;
    pixman_image_t* atlas = nullptr;

    PixmanFrame() {
        // Twelve pixel sets go in: the background, five pictures plain and tinted, and the atlas.
        // The pixman images point into these vectors without owning the memory, so no entry may be
        // resized or removed while its image lives.
        storage.reserve(32);
        background = Image(scene.background);
        for (const Picture& p : scene.pictures) {
            std::array<pixman_image_t*, 2> plain{};
            std::array<pixman_image_t*, 2> scaled{};
            for (std::size_t tinted = 0; tinted < 2; ++tinted) {
                plain[tinted] = Image(tinted != 0 ? Tinted(p, kTint) : p);
                // Must directly follow the Image call for the same picture, since Stretched reads
                // storage.back(). An Image call in between would give it another picture's pixels.
                scaled[tinted] = Stretched(p.width, p.height);
            }
            pictures.push_back(plain);
            stretched.push_back(scaled);
        }
        atlas = Image(scene.atlas);
        Draw(kAllParts);
    }
    // The images are released in the body, while storage and frame, whose memory they use, still
    // exist; the vectors are freed after it.
    ~PixmanFrame() {
        pixman_image_unref(atlas);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            for (std::size_t tinted = 0; tinted < 2; ++tinted) {
                pixman_image_unref(pictures[i][tinted]);
                pixman_image_unref(stretched[i][tinted]);
            }
        }
        pixman_image_unref(background);
        pixman_image_unref(dest);
    }

    pixman_image_t* Image(const Picture& p) {
        storage.push_back(Premultiplied(p));
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, storage.back().data(), p.width * 4);
    }

    // A second image over the pixels made last carries the stretch and the bilinear filter.
    pixman_image_t* Stretched(std::int32_t width, std::int32_t height) {
        pixman_image_t* image =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, storage.back().data(), width * 4);
        pixman_transform_t transform;
        // A pixman transform leads from destination to source, so enlarging by 1.25 needs a scale
        // of 0.8: the pixel centre 40.5 on the screen reads the picture at 32.4.
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / kStretch),
                                    pixman_double_to_fixed(1.0 / kStretch));
        pixman_image_set_transform(image, &transform);
        // The first screen pixel's centre, 0.5, falls at 0.4 in the picture, left of the first
        // texel's centre, so the filter asks for a texel outside the image. The repeat mode below
        // decides what it finds there.
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Edge texels repeat outward, as the device's clamp addressing reads them (and pixman's
        // padded bilinear fast path is its quickest).
        pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
        return image;
    }

    void Draw(std::uint32_t parts) {
        if ((parts & kBackground) != 0) {
            pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        }
        for (const Sprite& s : scene.sprites) {
            if (!Takes(parts, s)) {
                continue;
            }
            // The size passed on is in screen pixels; for a stretched sprite the source's own
            // transform brings 80 screen pixels back to the picture's 64.
            const auto& images = (s.bilinear ? stretched : pictures)[static_cast<std::size_t>(s.picture)];
            pixman_image_t* source = images[s.tinted ? 1 : 0];
            const std::int32_t size = scene.SpriteSize(s);
            // The source is premultiplied, so ADD adds colour already weighted by alpha and stops
            // at 255, while OVER first dims the destination by the source's alpha.
            pixman_image_composite32(s.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0,
                                     s.x, s.y, size, size);
        }
        if ((parts & kText) != 0) {
            for (const Glyph& g : scene.glyphs) {
                pixman_image_composite32(PIXMAN_OP_OVER, atlas, nullptr, dest, g.sx, g.sy, 0, 0, g.x, g.y, kGlyphWidth,
                                         kGlyphHeight);
            }
        }
    }
};

// Each part drawn alone by both sides over the same background: how far the pictures lie
// apart, per channel.
void PrintPictureDifferences() {
    OursFrame ours;
    PixmanFrame pixman;
    if (!ours.ready) {
        return;
    }
    // Every case includes the background, because it wipes the picture of the case before on both
    // sides.
    const struct {
        const char* name;
        std::uint32_t parts;
    } cases[] = {{"background", kBackground},
                 {"plain sprites", kBackground | kPlainSprites},
                 {"tinted sprites", kBackground | kTintedSprites},
                 {"additive sprites", kBackground | kAdditiveSprites},
                 {"stretched sprites", kBackground | kStretchedSprites},
                 {"text", kBackground | kText},
                 {"whole frame", kAllParts}};
    for (const auto& c : cases) {
        ours.Draw(c.parts);
        pixman.Draw(c.parts);
        double sum = 0;
        std::int32_t worst = 0;
        for (std::size_t i = 0; i < ours.frame.size(); ++i) {
            // Shifts 0, 8 and 16 cover blue, green and red. The top byte is skipped, as both
            // frames are in X8R8G8B8 form, where it carries no picture data.
            for (int shift = 0; shift < 24; shift += 8) {
                const std::int32_t d = std::abs(static_cast<std::int32_t>((ours.frame[i] >> shift) & 0xFF) -
                                                static_cast<std::int32_t>((pixman.frame[i] >> shift) & 0xFF));
                sum += d;
                worst = std::max(worst, d);
            }
        }
        // The mean is over three channels per pixel: one channel off by 1 in every pixel gives
        // 0.3333. The maximum shows a few strong differences that the mean would hide.
        std::printf("Picture difference ours/pixman, %s: mean %.4f, max %d per channel\n", c.name,
                    sum / (static_cast<double>(ours.frame.size()) * 3.0), worst);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Uses frames of its own, gone before the timed ones are made.
    PrintPictureDifferences();
    OrvelBench::AlternatingRounds rounds(argc, argv);
    auto ours = std::make_shared<OursFrame>();
    if (!ours->ready) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    auto sdl = std::make_shared<SdlFrame>();
    auto pixman = std::make_shared<PixmanFrame>();
    // The lambdas hold shared pointers, so copies kept by the rounds keep the frames alive.
    // Handing the pixel address to DoNotOptimize stops the compiler from treating the drawn frame
    // as unused.
    const auto drawOurs = [ours] {
        ours->Draw(kAllParts);
        benchmark::DoNotOptimize(ours->frame.data());
    };
    // Each reference in rounds of its own, so that ours and it run side by side (a round of
    // SDL2 takes twenty of the others).
    rounds.Compare("Direct3DFrame/pixman", {{"ours", drawOurs}, {"pixman", [pixman] {
                                                                     pixman->Draw(kAllParts);
                                                                     benchmark::DoNotOptimize(pixman->frame.data());
                                                                 }}});
    // The same draw gets a second name here, so that its times beside SDL2 stay apart from those
    // beside pixman. The calls below find the times by these names, which must match to the
    // letter.
    rounds.Compare("Direct3DFrame/SDL2", {{"ours beside SDL2", drawOurs}, {"sdl2", [sdl] { sdl->Draw(); }}});
    std::printf("Frame time (ours) %.3f ms\n", rounds.Median("ours") * 1e3);
    rounds.PrintRatio("Direct3DFrame/SDL2", "ours beside SDL2", "sdl2");
    rounds.PrintRatio("Direct3DFrame/pixman", "ours", "pixman");
    return 0;
}
