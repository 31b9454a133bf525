// Text drawing through an image font (two layers: a drop shadow under the face, made by the
// font maker from DejaVu Sans) against pixman compositing the same glyphs (a glyph cache
// holding each layer's glyphs, pixman_composite_glyphs_no_mask per layer and line) at the
// places our layout gives them. Prints "RATIO <case> <ours/reference>" (time ratio, lower is
// better); the older reference, FreeType coverage blended by a scalar loop, as "NOTE" lines.
#include "engine/fonts/FontHost.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/FontFace.h"

#include "bench/support/AlternatingRounds.h"
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvel;

// Canvas size for all sides. Twenty lines placed at y = 20, 40 and so on up to 400 stay within the
// 480 rows.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Used both for making the font and for the scalar reference's shadow pass, so the two shadows
// stay at the same offset.
constexpr std::int32_t kShadowX = 1;
constexpr std::int32_t kShadowY = 1;

// One object plays both host roles. When the font asks for its glyph picture, the request ends in
// CreateSharedImage, which answers from memory.
class MemoryFontHost : public ImageHost, public FontHost {
public:
    // Must be filled before a font is loaded through this host, since images are made from its
    // pixels.
    FontMaker::Output mPicture;
    ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }

protected:
    // The name is ignored: any request yields a new image with the made picture's size and pixels.
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string&) override {
        auto image = std::make_unique<MemoryImage>(this);
        image->InitEmpty(mPicture.width, mPicture.height);
        image->SetPixels(mPicture.pixels.data(), mPicture.width, mPicture.height, true);
        return image;
    }
};

std::u16string Prose(size_t length) {
    const std::u16string words = u"The quick brown fox jumps over the lazy dog while the cafe fills up with "
                                 u"hungry customers who want tea, cake and a quiet seat by the window. ";
    // Whole copies are appended until the text is long enough, then it is cut to the exact length,
    // possibly inside a word. The sentence has 141 characters, so 1000 takes eight copies (1128)
    // and drops the last 128. The text is plain ASCII, which keeps it within the range Reference
    // renders.
    std::u16string text;
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

// The engine side: a made font loaded through the descriptor language.
struct Ours {
    // Declared before the font, which is given its address, so the host is destroyed after the
    // font.
    MemoryFontHost host;
    std::unique_ptr<ImageFont> font;
    MemoryImage canvas;

    Ours() {
        FontMaker::Options options;
        options.effect = FontMaker::Effect::Shadow;
        options.shadowX = kShadowX;
        options.shadowY = kShadowY;
        std::string error;
        // Make has to run before the ImageFont is constructed: it supplies both the descriptor
        // passed to the font and the picture the host hands out.
        FontMaker::Make(options, host.mPicture, error);
        font =
            std::make_unique<ImageFont>(&host, "bench/font.txt", FontMaker::DescriptorBytes(host.mPicture.descriptor));
        // An opaque canvas, as the screen the game draws its text onto (and the reference's).
        const std::vector<std::uint32_t> background(static_cast<std::size_t>(kWidth) * kHeight, 0xFF203040u);
        canvas.SetPixels(background.data(), kWidth, kHeight, true);
    }
};

Ours& GetOurs() {
    // Built on the first call and shared from then on, so the image-font sides draw with one font
    // onto one canvas, and their output piles up there.
    static Ours ours;
    return ours;
}

// The reference: coverage of every glyph rendered once by FreeType, blended straight into
// the pixels, a shadow pass and a face pass.
struct Reference {
    struct Glyph {
        // Blend subtracts top from the baseline to find the first row and adds left to the pen to
        // find the first column; advance moves the pen to the next character.
        std::int32_t left = 0, top = 0, width = 0, height = 0, advance = 0;
        size_t offset = 0; // into the atlas
    };
    std::unique_ptr<Platform::FontFace> face = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
    // Coverage bytes of all glyphs one after another, width * height for each, without row
    // padding.
    std::vector<std::uint8_t> atlas;
    std::map<char16_t, Glyph> glyphs;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF203040u);

    Reference() {
        // Printable ASCII, 95 characters. Anything else is missing from the map and is skipped
        // when drawing, without moving the pen.
        for (char16_t ch = 32; ch < 127; ++ch) {
            const Platform::GlyphCoverage& g = face->RenderGlyph(ch);
            // atlas.size() is read before the insertion below, so it is the start of this glyph's
            // bytes. Swapping the two lines would point each glyph at its successor.
            glyphs[ch] = Glyph{g.left, g.top, g.width, g.height, g.advance, atlas.size()};
            atlas.insert(atlas.end(), g.coverage.begin(), g.coverage.end());
        }
    }

    // Takes the pen position on the baseline and a colour as 0xRRGGBB; alpha runs from 0 to 255
    // and scales the coverage.
    void Blend(const Glyph& g, std::int32_t x, std::int32_t y, std::uint32_t color, std::uint32_t alpha) {
        const std::uint32_t r = (color >> 16) & 0xFF;
        const std::uint32_t gr = (color >> 8) & 0xFF;
        const std::uint32_t b = color & 0xFF;
        for (std::int32_t row = 0; row < g.height; ++row) {
            // Rows and columns are clipped one by one, so a glyph may hang over any edge of the
            // canvas.
            const std::int32_t dy = y - g.top + row;
            if (dy < 0 || dy >= kHeight)
                continue;
            const std::uint8_t* src = atlas.data() + g.offset + static_cast<size_t>(row) * g.width;
            std::uint32_t* dst = pixels.data() + static_cast<size_t>(dy) * kWidth;
            for (std::int32_t col = 0; col < g.width; ++col) {
                const std::int32_t dx = x + g.left + col;
                if (dx < 0 || dx >= kWidth)
                    continue;
                // Full coverage with the shadow's 127 gives 127. Coverage 1 gives 127 / 255 = 0,
                // and the pixel is skipped.
                const std::uint32_t a = src[col] * alpha / 255;
                if (a == 0)
                    continue;
                const std::uint32_t d = dst[dx];
                // A weighted mean whose weights add up to 255, so the result stays within a byte.
                // Full shadow over the background's red of 32 gives (0 * 127 + 32 * 128) / 255 =
                // 16.
                const std::uint32_t nr = (r * a + ((d >> 16) & 0xFF) * (255 - a)) / 255;
                const std::uint32_t ng = (gr * a + ((d >> 8) & 0xFF) * (255 - a)) / 255;
                const std::uint32_t nb = (b * a + (d & 0xFF) * (255 - a)) / 255;
                dst[dx] = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
            }
        }
    }

    void DrawLine(std::u16string_view text, std::int32_t x, std::int32_t baseline) {
        // The shadows of the whole line are drawn before any face, so a shadow never darkens the
        // face of its neighbour. Both passes must advance the pen identically to stay aligned.
        std::int32_t pen = x;
        for (const char16_t ch : text) {
            const auto it = glyphs.find(ch);
            if (it == glyphs.end())
                continue;
            Blend(it->second, pen + kShadowX, baseline + kShadowY, 0x000000u, 127);
            pen += it->second.advance;
        }
        pen = x;
        for (const char16_t ch : text) {
            const auto it = glyphs.find(ch);
            if (it == glyphs.end())
                continue;
            Blend(it->second, pen, baseline, 0xFFFFFFu, 255);
            pen += it->second.advance;
        }
    }

    // Greedy wrapping at spaces with the cached advances.
    std::int32_t WrapAndDraw(const std::u16string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t spacing) {
        size_t start = 0;
        // y is the top of the text, while DrawLine wants a baseline, hence the ascent.
        std::int32_t baseline = y + face->GetAscent();
        while (start < text.size()) {
            std::int32_t running = 0;
            size_t lastBreak = std::u16string::npos;
            size_t p = start;
            // Stops at the first character that no longer fits, or at the end of the text. Spaces
            // count towards the width like any other character.
            for (; p < text.size(); ++p) {
                // Noted before the width check, so a space that itself overflows can still serve
                // as the break and the word before it stays whole.
                if (text[p] == u' ')
                    lastBreak = p;
                const auto it = glyphs.find(text[p]);
                running += it == glyphs.end() ? 0 : it->second.advance;
                if (running > width)
                    break;
            }
            size_t end = p;
            size_t next = p;
            // If the text ran out, the rest is drawn as it is. Otherwise the line ends at the last
            // space: in "tea cake" with the k overflowing, lastBreak is 3, "tea" is drawn and the
            // next line starts at 4. Without a usable space the word is cut at p.
            if (p < text.size() && lastBreak != std::u16string::npos && lastBreak > start) {
                end = lastBreak;
                next = lastBreak + 1;
            } else if (p == start) {
                // Even one character is too wide. It is taken anyway, because the loop would
                // otherwise never advance.
                end = next = p + 1;
            }
            DrawLine(std::u16string_view(text).substr(start, end - start), x, baseline);
            // Further spaces at the break are dropped, so a continued line starts with a visible
            // character.
            while (next < text.size() && text[next] == u' ')
                ++next;
            start = next;
            baseline += spacing;
        }
        // The ascent plus one spacing per line. With an ascent of 15 and a spacing of 19, three
        // lines give 72; empty text gives 15.
        return baseline - y;
    }
};

Reference& GetReference() {
    static Reference reference;
    return reference;
}

// pixman's glyph compositing over the same glyphs: each active layer's glyph rectangles
// cut out of its image once into a glyph cache (8-bit coverage where the layer's glyphs are
// white, as a font cache keeps them; premultiplied colour with component alpha otherwise),
// drawn layer by layer in a solid source of the layer's colour.
struct PixmanText {
    struct Layer {
        pixman_image_t* colour = nullptr; // solid source
        // Handles returned by the glyph cache, which remain its property and are not released one
        // by one.
        std::map<char16_t, const void*> glyphs;
    };
    pixman_glyph_cache_t* cache = pixman_glyph_cache_create();
    std::vector<Layer> layers; // in drawing order
    // Owns the pixels of the cut glyphs. When the outer vector grows, the inner ones are moved and
    // keep their buffers, so addresses already given to pixman stay valid.
    std::vector<std::vector<std::uint32_t>> storage;
    // One reference per cut glyph, released in the destructor.
    std::vector<pixman_image_t*> glyphImages;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF203040u);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);

    // The glyphs of each line per layer, placed where our layout put them.
    std::vector<std::vector<std::vector<pixman_glyph_t>>> lines;

    explicit PixmanText(ImageFont& font) {
        // The active layers have to exist before the list is read on the next line.
        font.EnsureActiveLayers();
        const auto& active = font.GetActiveLayers();
        std::vector<size_t> order(active.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorts indices rather than layers, because AddLine needs the active index later. Base
        // orders {1, 0} give order {1, 0}: slot 0 draws active layer 1. Layers with equal orders
        // keep their sequence.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return active[a].mLayer->mBaseOrder < active[b].mLayer->mBaseOrder;
        });
        // pixman accepts insertions only while the cache is frozen. The thaw must follow, since
        // the cache can be destroyed only when no freeze is left.
        pixman_glyph_cache_freeze(cache);
        for (size_t index : order)
            layers.push_back(MakeLayer(active[index], index));
        pixman_glyph_cache_thaw(cache);
        mOrder = order;
    }
    ~PixmanText() {
        for (Layer& layer : layers)
            pixman_image_unref(layer.colour);
        // The cache goes before the glyph images it was filled from, and all of this happens
        // before the pixel vectors are released.
        pixman_glyph_cache_destroy(cache);
        for (pixman_image_t* image : glyphImages)
            pixman_image_unref(image);
        pixman_image_unref(dest);
    }

    // Places a line's glyphs by drawing it once through our font and reading back the rectangles.
    void AddLine(ImageFont& font, const std::u16string& text, std::int32_t x, std::int32_t y) {
        // Drawn onto a throwaway picture, so the shared canvas stays untouched; only the
        // rectangles are of interest.
        MemoryImage scratch;
        scratch.InitEmpty(kWidth, kHeight);
        Graphics g(&scratch);
        std::vector<Rect> rects;
        font.DrawStringWithRects(g, x, y, text, Color(255, 255, 255, 255), Rect(0, 0, kWidth, kHeight), &rects,
                                 nullptr);
        const size_t layerCount = font.GetActiveLayers().size();
        // Sized by layer and not by what is found, because DrawLines reads an entry for each slot,
        // even an empty one.
        std::vector<std::vector<pixman_glyph_t>> perLayer(layers.size());
        for (size_t i = 0; i < rects.size(); ++i) {
            // The rectangles are read as layerCount entries per character. With two layers,
            // rects[5] belongs to character 5 / 2 = 2 and active layer 5 % 2 = 1. The character is
            // mapped first because the glyph tables use the font's mapped characters as keys.
            const char16_t c = font.GetFontData().MapChar(text[i / layerCount]);
            const size_t activeIndex = i % layerCount;
            // Turns an active layer index back into its drawing slot. This relies on the active
            // layers being the same as when the constructor sorted them.
            const size_t slot =
                static_cast<size_t>(std::find(mOrder.begin(), mOrder.end(), activeIndex) - mOrder.begin());
            const auto found = layers[slot].glyphs.find(c);
            // Characters with an empty rectangle, for which MakeLayer stores no glyph, are left
            // out.
            if (found == layers[slot].glyphs.end())
                continue;
            perLayer[slot].push_back(pixman_glyph_t{rects[i].mX, rects[i].mY, found->second});
        }
        lines.push_back(std::move(perLayer));
    }

    void DrawLines() {
        for (const auto& line : lines) {
            for (size_t l = 0; l < layers.size(); ++l) {
                const auto& glyphs = line[l];
                // Source and destination offsets are zero because the glyph positions are already
                // canvas coordinates.
                pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, layers[l].colour, dest, 0, 0, 0, 0, cache,
                                                static_cast<int>(glyphs.size()), glyphs.data());
            }
        }
    }

private:
    // key is the active layer index. Together with the character it forms the cache key, so one
    // character in two layers gets two entries; adding 1 to both keeps either from being a null
    // pointer.
    Layer MakeLayer(const ActiveFontLayer& active, size_t key) {
        Layer layer;
        // Mixed with the white that OurGraphics sets. A different text colour there needs the same
        // change here.
        const Color c = active.mLayer->MixColor(Color(255, 255, 255, 255));
        // pixman wants premultiplied 16-bit channels, and 257 stretches 255 to 65535. For v = 255
        // and alpha 128 the result is 32896, the same as 128 * 257. The largest intermediate
        // value, 255 * 255 * 257, fits in 32 bits.
        const auto channel = [&](std::int32_t v) { return static_cast<std::uint16_t>(v * c.mAlpha * 257 / 255); };
        const pixman_color_t colour{channel(c.mRed), channel(c.mGreen), channel(c.mBlue),
                                    static_cast<std::uint16_t>(c.mAlpha * 257)};
        layer.colour = pixman_image_create_solid_fill(&colour);
        // The glyph pixels are read directly below, so the layer's image has to be a MemoryImage.
        auto* image = dynamic_cast<MemoryImage*>(active.mImage);
        const std::uint32_t* bits = image->GetPixels();
        // Decided for the layer as a whole: a single visible pixel that is not white switches all
        // its glyphs to the colour form.
        bool white = true;
        for (const auto& [ch, rect] : active.mGlyphRects)
            for (std::int32_t y = 0; y < rect.mHeight; ++y)
                for (std::int32_t x = 0; x < rect.mWidth; ++x) {
                    // Values below 0x01000000 have zero alpha; their colour is invisible and does
                    // not count.
                    const std::uint32_t p = bits[(rect.mY + y) * image->mWidth + rect.mX + x];
                    white = white && (p < 0x01000000u || (p & 0x00FFFFFFu) == 0x00FFFFFFu);
                }
        for (const auto& [ch, rect] : active.mGlyphRects) {
            // An empty rectangle gets no image and no map entry, which AddLine allows for.
            if (rect.mWidth <= 0 || rect.mHeight <= 0)
                continue;
            pixman_image_t* glyph =
                white ? CutCoverage(bits, image->mWidth, rect) : CutColour(bits, image->mWidth, rect);
            // The glyph's origin is its top left: positions are the rectangles' corners.
            layer.glyphs[ch] =
                pixman_glyph_cache_insert(cache, reinterpret_cast<void*>(key + 1),
                                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(ch) + 1), 0, 0, glyph);
        }
        return layer;
    }

    pixman_image_t* CutCoverage(const std::uint32_t* bits, std::int32_t stride, const Rect& rect) {
        // pixman needs rows that are a multiple of four bytes, so the width is rounded up to whole
        // words: 5 pixels take 2 words, or 8 bytes.
        const std::int32_t rowWords = (rect.mWidth + 3) / 4;
        storage.emplace_back(static_cast<size_t>(rowWords * rect.mHeight), 0u);
        // Coverage is one byte per pixel, written through a byte view of the word storage; the
        // unused bytes at the end of a row stay zero.
        auto* bytes = reinterpret_cast<std::uint8_t*>(storage.back().data());
        for (std::int32_t y = 0; y < rect.mHeight; ++y)
            for (std::int32_t x = 0; x < rect.mWidth; ++x)
                bytes[y * rowWords * 4 + x] =
                    static_cast<std::uint8_t>(bits[(rect.mY + y) * stride + rect.mX + x] >> 24);
        glyphImages.push_back(
            pixman_image_create_bits(PIXMAN_a8, rect.mWidth, rect.mHeight, storage.back().data(), rowWords * 4));
        return glyphImages.back();
    }

    pixman_image_t* CutColour(const std::uint32_t* bits, std::int32_t stride, const Rect& rect) {
        storage.emplace_back(static_cast<size_t>(rect.mWidth * rect.mHeight));
        std::uint32_t* out = storage.back().data();
        for (std::int32_t y = 0; y < rect.mHeight; ++y)
            for (std::int32_t x = 0; x < rect.mWidth; ++x) {
                const std::uint32_t p = bits[(rect.mY + y) * stride + rect.mX + x];
                const std::uint32_t a = p >> 24;
                // Premultiplies with rounding, and the division happens before the shift. Channel
                // 201 at alpha 128 gives (25728 + 127) / 255 = 101, where plain truncation would
                // give 100.
                auto ch = [&](int shift) { return (((p >> shift) & 0xFFu) * a + 127) / 255 << shift; };
                out[y * rect.mWidth + x] = a << 24 | ch(16) | ch(8) | ch(0);
            }
        glyphImages.push_back(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, rect.mWidth, rect.mHeight, out, rect.mWidth * 4));
        // Makes each channel of the glyph scale the matching channel of the layer's colour.
        // Without it the glyph's alpha alone would count and its colours would be lost.
        pixman_image_set_component_alpha(glyphImages.back(), 1);
        return glyphImages.back();
    }

    std::vector<size_t> mOrder; // drawing slot -> active layer index
};

const std::u16string& Glyphs1000() {
    static const std::u16string text = Prose(1000);
    return text;
}

const std::u16string& Paragraph2000() {
    static const std::u16string text = Prose(2000);
    return text;
}

using OrvelBench::AlternatingRounds;

std::shared_ptr<Graphics> OurGraphics() {
    // Each call makes a new Graphics, but all of them draw onto the shared canvas with the shared
    // font.
    Ours& ours = GetOurs();
    auto g = std::make_shared<Graphics>(&ours.canvas);
    g->SetFont(ours.font.get());
    g->SetColor(Color(255, 255, 255, 255));
    return g;
}

// 1000 glyphs as 20 lines of 50.
AlternatingRounds::Side GlyphsImageFont() {
    // The capture is initialised when the side is created, so setting up the Graphics is not part
    // of the call.
    return {"Glyphs1000/image-font", [g = OurGraphics()] {
                const std::u16string& text = Glyphs1000();
                for (std::int32_t line = 0; line < 20; ++line)
                    g->DrawString(text.substr(static_cast<size_t>(line) * 50, 50), 10, 20 + line * 20);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side GlyphsAtlas() {
    return {"Glyphs1000/atlas", [] {
                Reference& reference = GetReference();
                const std::u16string& text = Glyphs1000();
                for (std::int32_t line = 0; line < 20; ++line)
                    reference.DrawLine(std::u16string_view(text).substr(static_cast<size_t>(line) * 50, 50), 10,
                                       20 + line * 20);
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side GlyphsPixman() {
    Ours& ours = GetOurs();
    auto pixman = std::make_shared<PixmanText>(*ours.font);
    const std::u16string& text = Glyphs1000();
    // The positions are worked out here, before the callable exists. The pixman side therefore
    // only composites, while the image-font side also lays out its text on each call.
    for (std::int32_t line = 0; line < 20; ++line)
        pixman->AddLine(*ours.font, text.substr(static_cast<size_t>(line) * 50, 50), 10, 20 + line * 20);
    return {"Glyphs1000/pixman", [pixman] {
                pixman->DrawLines();
                benchmark::ClobberMemory();
            }};
}

// The wrapped height each side found, printed beside the times.
AlternatingRounds::Side WordWrapImageFont(std::int32_t& height) {
    // Writes through a reference, so the variable must outlive the returned side; main declares it
    // before the comparison.
    return {"WordWrap2000/image-font", [g = OurGraphics(), &height] {
                height = g->WriteWordWrapped(Rect(10, 10, 600, 0), Paragraph2000());
                benchmark::DoNotOptimize(height);
            }};
}

AlternatingRounds::Side WordWrapAtlas(std::int32_t& height) {
    return {"WordWrap2000/atlas", [&height] {
                Reference& reference = GetReference();
                // Same origin and width as the image-font side; the line spacing is the face's own
                // height.
                height = reference.WrapAndDraw(Paragraph2000(), 10, 10, 600, reference.face->GetHeight());
                benchmark::DoNotOptimize(height);
            }};
}

} // namespace

// Both sides draw the 1000 glyphs once onto the same background: how far their pictures lie
// apart, per channel.
void PrintPictureDifference() {
    Ours& ours = GetOurs();
    const std::u16string& text = Glyphs1000();
    const std::vector<std::uint32_t> background(static_cast<std::size_t>(kWidth) * kHeight, 0xFF203040u);
    // A canvas of its own, because the shared one may already carry text, while PixmanText starts
    // from a clean background.
    MemoryImage canvas;
    canvas.SetPixels(background.data(), kWidth, kHeight, true);
    Graphics g(&canvas);
    g.SetFont(ours.font.get());
    g.SetColor(Color(255, 255, 255, 255));
    PixmanText pixman(*ours.font);
    for (std::int32_t line = 0; line < 20; ++line) {
        const std::u16string part = text.substr(static_cast<size_t>(line) * 50, 50);
        g.DrawString(part, 10, 20 + line * 20);
        pixman.AddLine(*ours.font, part, 10, 20 + line * 20);
    }
    pixman.DrawLines();
    const std::uint32_t* mine = canvas.GetPixels();
    double sum = 0;
    std::int32_t worst = 0;
    for (size_t i = 0; i < background.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            // The shifts 0, 8 and 16 cover the three colour channels and leave alpha out. The
            // casts to signed come before the subtraction, as an unsigned difference would wrap
            // below zero.
            const std::int32_t d = std::abs(static_cast<std::int32_t>((mine[i] >> shift) & 0xFF) -
                                            static_cast<std::int32_t>((pixman.pixels[i] >> shift) & 0xFF));
            sum += d;
            worst = std::max(worst, d);
        }
    // The mean is taken over 640 * 480 * 3 = 921,600 channel values.
    std::printf("Picture difference ours/pixman per channel: mean %.4f, max %d\n", sum / (background.size() * 3.0),
                worst);
}

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    // Running this first also builds the shared font and the 1000-character text ahead of the
    // glyph comparison.
    PrintPictureDifference();
    rounds.Compare("Glyphs1000", {GlyphsImageFont(), GlyphsPixman(), GlyphsAtlas()});
    std::int32_t oursHeight = 0;
    std::int32_t atlasHeight = 0;
    rounds.Compare("WordWrap2000", {WordWrapImageFont(oursHeight), WordWrapAtlas(atlasHeight)});
    // Printed after the comparison because the heights are written by the sides when they run.
    // Different heights mean the two sides wrapped the text differently or spaced its lines
    // differently.
    std::printf("Wrapped height: ours %d, atlas %d\n", static_cast<int>(oursHeight), static_cast<int>(atlasHeight));
    rounds.PrintRatio("Glyphs1000_vs_pixman_glyphs", "Glyphs1000/image-font", "Glyphs1000/pixman");
    // The side names are put together from the case name, so "/image-font" and "/atlas" must match
    // the names the side functions return.
    for (const std::string what : {"Glyphs1000", "WordWrap2000"}) {
        rounds.PrintNote(what + "_vs_FreeTypeAtlas", what + "/image-font", what + "/atlas");
    }
    return 0;
}
