// Text drawing through an image font (two layers: a drop shadow under the face, made by the
// font maker from DejaVu Sans) side by side with the same text drawn from FreeType-rendered
// glyphs cached in a plain coverage atlas. Prints "RATIO <case> <ours/reference>" (time
// ratio, lower is better).
#include "engine/fonts/FontHost.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/FontFace.h"

#include "bench/support/RatioReporter.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvel;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kShadowX = 1;
constexpr std::int32_t kShadowY = 1;

class MemoryFontHost : public ImageHost, public FontHost {
public:
    FontMaker::Output mPicture;
    ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }

protected:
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
    std::u16string text;
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

// The engine side: a made font loaded through the descriptor language.
struct Ours {
    MemoryFontHost host;
    std::unique_ptr<ImageFont> font;
    MemoryImage canvas;

    Ours() {
        FontMaker::Options options;
        options.effect = FontMaker::Effect::Shadow;
        options.shadowX = kShadowX;
        options.shadowY = kShadowY;
        std::string error;
        FontMaker::Make(options, host.mPicture, error);
        font =
            std::make_unique<ImageFont>(&host, "bench/font.txt", FontMaker::DescriptorBytes(host.mPicture.descriptor));
        canvas.InitEmpty(kWidth, kHeight);
    }
};

Ours& GetOurs() {
    static Ours ours;
    return ours;
}

// The reference: coverage of every glyph rendered once by FreeType, blended straight into
// the pixels, a shadow pass and a face pass.
struct Reference {
    struct Glyph {
        std::int32_t left = 0, top = 0, width = 0, height = 0, advance = 0;
        size_t offset = 0; // into the atlas
    };
    std::unique_ptr<Platform::FontFace> face = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
    std::vector<std::uint8_t> atlas;
    std::map<char16_t, Glyph> glyphs;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF203040u);

    Reference() {
        for (char16_t ch = 32; ch < 127; ++ch) {
            const Platform::GlyphCoverage& g = face->RenderGlyph(ch);
            glyphs[ch] = Glyph{g.left, g.top, g.width, g.height, g.advance, atlas.size()};
            atlas.insert(atlas.end(), g.coverage.begin(), g.coverage.end());
        }
    }

    void Blend(const Glyph& g, std::int32_t x, std::int32_t y, std::uint32_t color, std::uint32_t alpha) {
        const std::uint32_t r = (color >> 16) & 0xFF;
        const std::uint32_t gr = (color >> 8) & 0xFF;
        const std::uint32_t b = color & 0xFF;
        for (std::int32_t row = 0; row < g.height; ++row) {
            const std::int32_t dy = y - g.top + row;
            if (dy < 0 || dy >= kHeight)
                continue;
            const std::uint8_t* src = atlas.data() + g.offset + static_cast<size_t>(row) * g.width;
            std::uint32_t* dst = pixels.data() + static_cast<size_t>(dy) * kWidth;
            for (std::int32_t col = 0; col < g.width; ++col) {
                const std::int32_t dx = x + g.left + col;
                if (dx < 0 || dx >= kWidth)
                    continue;
                const std::uint32_t a = src[col] * alpha / 255;
                if (a == 0)
                    continue;
                const std::uint32_t d = dst[dx];
                const std::uint32_t nr = (r * a + ((d >> 16) & 0xFF) * (255 - a)) / 255;
                const std::uint32_t ng = (gr * a + ((d >> 8) & 0xFF) * (255 - a)) / 255;
                const std::uint32_t nb = (b * a + (d & 0xFF) * (255 - a)) / 255;
                dst[dx] = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
            }
        }
    }

    void DrawLine(std::u16string_view text, std::int32_t x, std::int32_t baseline) {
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
        std::int32_t baseline = y + face->GetAscent();
        while (start < text.size()) {
            std::int32_t running = 0;
            size_t lastBreak = std::u16string::npos;
            size_t p = start;
            for (; p < text.size(); ++p) {
                if (text[p] == u' ')
                    lastBreak = p;
                const auto it = glyphs.find(text[p]);
                running += it == glyphs.end() ? 0 : it->second.advance;
                if (running > width)
                    break;
            }
            size_t end = p;
            size_t next = p;
            if (p < text.size() && lastBreak != std::u16string::npos && lastBreak > start) {
                end = lastBreak;
                next = lastBreak + 1;
            } else if (p == start) {
                end = next = p + 1;
            }
            DrawLine(std::u16string_view(text).substr(start, end - start), x, baseline);
            while (next < text.size() && text[next] == u' ')
                ++next;
            start = next;
            baseline += spacing;
        }
        return baseline - y;
    }
};

Reference& GetReference() {
    static Reference reference;
    return reference;
}

const std::u16string& Glyphs1000() {
    static const std::u16string text = Prose(1000);
    return text;
}

const std::u16string& Paragraph2000() {
    static const std::u16string text = Prose(2000);
    return text;
}

// 1000 glyphs as 20 lines of 50.
void BM_Glyphs1000_ImageFont(benchmark::State& state) {
    Ours& ours = GetOurs();
    Graphics g(&ours.canvas);
    g.SetFont(ours.font.get());
    g.SetColor(Color(255, 255, 255, 255));
    const std::u16string& text = Glyphs1000();
    for (auto _ : state) {
        for (std::int32_t line = 0; line < 20; ++line)
            g.DrawString(text.substr(static_cast<size_t>(line) * 50, 50), 10, 20 + line * 20);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Glyphs1000_ImageFont);

void BM_Glyphs1000_Atlas(benchmark::State& state) {
    Reference& reference = GetReference();
    const std::u16string& text = Glyphs1000();
    for (auto _ : state) {
        for (std::int32_t line = 0; line < 20; ++line)
            reference.DrawLine(std::u16string_view(text).substr(static_cast<size_t>(line) * 50, 50), 10,
                               20 + line * 20);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Glyphs1000_Atlas);

void BM_WordWrap2000_ImageFont(benchmark::State& state) {
    Ours& ours = GetOurs();
    Graphics g(&ours.canvas);
    g.SetFont(ours.font.get());
    g.SetColor(Color(255, 255, 255, 255));
    const std::u16string& text = Paragraph2000();
    std::int32_t height = 0;
    for (auto _ : state) {
        height = g.WriteWordWrapped(Rect(10, 10, 600, 0), text);
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_WordWrap2000_ImageFont);

void BM_WordWrap2000_Atlas(benchmark::State& state) {
    Reference& reference = GetReference();
    const std::u16string& text = Paragraph2000();
    std::int32_t height = 0;
    for (auto _ : state) {
        height = reference.WrapAndDraw(text, 10, 10, 600, reference.face->GetHeight());
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_WordWrap2000_Atlas);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string what : {"Glyphs1000", "WordWrap2000"}) {
        reporter.PrintRatio(what + "_vs_FreeTypeAtlas", "BM_" + what + "_ImageFont", "BM_" + what + "_Atlas");
    }
    benchmark::Shutdown();
    return 0;
}
