// The object layer's cost on top of drawing: a layout of 500 animated sprites (cel
// animations and keyframe animations that move, turn, scale and tint) and 50 word-wrapped
// texts, updated and drawn per frame on the software Direct3D road at 1024 x 768, beside the
// same quads and texts drawn straight through Graphics with no node layer; the update alone
// (timers, key and cel steps) beside a plain loop of the same steps; and the update with the
// pose drawing shows (the blended keys, the moved corners) beside a plain loop of that arithmetic. Prints
// "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "bench/support/Direct3DBenchDisplay.h"
#include "bench/support/RatioReporter.h"
#include "engine/display/DDImage.h"
#include "engine/fonts/SysFont.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Orvel;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kSprites = 500;
constexpr std::int32_t kTexts = 50;
constexpr std::int32_t kFrames = 64; // the reference replays this many recorded frames

// A 4 x 2 strip of 64 x 64 cels: soft discs of a different colour each.
std::vector<std::uint32_t> StripPixels() {
    std::vector<std::uint32_t> pixels(256 * 128);
    for (std::int32_t y = 0; y < 128; ++y) {
        for (std::int32_t x = 0; x < 256; ++x) {
            const std::int32_t cel = (y / 64) * 4 + x / 64;
            const float dx = static_cast<float>(x % 64) - 31.5f;
            const float dy = static_cast<float>(y % 64) - 31.5f;
            const float cover = std::clamp(30.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            pixels[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint32_t>(cover * 255.0f) << 24 |
                                                            static_cast<std::uint32_t>(40 + cel * 25) << 16 |
                                                            static_cast<std::uint32_t>(200 - cel * 20) << 8 | 0x60u;
        }
    }
    return pixels;
}

// The layout: sprite i at a grid place with one of four keyframe animations, texts in a column.
sObjList BuildLayout() {
    static const char* const kKeys[4][2] = {{"t(0,0)", "t(40,10)"},
                                            {"r(0)icos(1)", "r(90)"},
                                            {"s(1,1)c(255)", "s(1.5,0.5)c(128,255,128,128)"},
                                            {"v(0,0,0,0,0,0,0,0)", "v(5,0,0,5,-5,0,0,-5)"}};
    sObjList list;
    for (std::int32_t i = 0; i < kSprites; ++i) {
        auto sprite = std::make_unique<sObjSprite>();
        const float x = static_cast<float>((i % 25) * 40);
        const float y = static_cast<float>((i / 25) * 36);
        sprite->mQuad = FloatQuad{{{{x, y}, {x + 48, y}, {x + 48, y + 48}, {x, y + 48}}}};
        const auto& keys = kKeys[i % 4];
        sprite->mProperties = {{"_keyImg", "strip"},
                               {"_iPlayRenderAniYet", "1"},
                               {"_sTypeRenderAni", "RENDER_CIRCLE"},
                               {"_fRateRenderAni", std::to_string(8 + i % 7)},
                               {"_iAniKey_a", "20"},
                               {"_iAniRate_a", std::to_string(10 + i % 13)},
                               {"_sAnimType_a", "PING_PONG"},
                               {"_sAniKey_a_1", keys[0]},
                               {"_sAniKey_a_20", keys[1]},
                               {"_sAnimYet", "a"}};
        if (i % 5 == 0)
            sprite->mProperties.push_back({"_sModeDraw", "ADD"});
        sprite->Init();
        list.push_back(std::move(sprite));
    }
    for (std::int32_t i = 0; i < kTexts; ++i) {
        auto text = std::make_unique<sObjText>();
        const float x = static_cast<float>(20 + (i % 5) * 200);
        const float y = static_cast<float>(20 + (i / 5) * 74);
        text->mQuad = FloatQuad{{{{x, y}, {x + 180, y}, {x + 180, y + 60}, {x, y + 60}}}};
        text->mProperties = {{"_keyText", "txtBench"}, {"_sFont", "FONT_TEXT"}, {"_iAlign", std::to_string(i % 3 - 1)}};
        text->Init();
        list.push_back(std::move(text));
    }
    return list;
}

// One recorded draw of a frame: what the reference replays straight through Graphics.
struct QuadDraw {
    FloatQuad quad;
    std::int32_t column = 1;
    std::int32_t row = 1;
    std::uint32_t argb = 0;
    bool additive = false;
};

class Bench {
public:
    Bench() {
        mReady = mScreen.Ready();
        if (!mReady)
            return;
        ObjectServices& services = GetObjectServices();
        services.loadImage = [this](const std::string&) -> std::unique_ptr<MemoryImage> {
            auto image = std::make_unique<DDImage>(mScreen.Display());
            const std::vector<std::uint32_t> pixels = StripPixels();
            image->SetPixels(pixels.data(), 256, 128, true);
            return image;
        };
        services.findFont = [this](const std::string&, Font*& font) {
            font = &mFont;
            return true;
        };
        services.invalidate = [] {};
        AddResource("strip", "strip.png", true, 4, 2);
        gTextTable = {{"txtBench", u"Twelve cups of tea and a slice of cake, served warm"}};
        mList = BuildLayout();
        RecordFrames();
    }
    ~Bench() {
        for (auto& object : mList)
            object->ReleaseImages();
        mList.clear();
        FreeResourceImages();
        ClearResourceTable();
        GetObjectServices() = {};
    }

    bool Ready() const { return mReady; }
    // The nodes an update counts down or calls (the reference loop runs kSprites).
    std::size_t RunningNodes() const { return mList.Ticks().RunningCount(); }

    // As a screen updates its layout.
    void UpdateLayout() {
        ++mTick;
        UpdateObjects(mList, mTick);
    }

    // The tick and the pose it shows: what drawing asks of the animation before it draws.
    void UpdateAndPose() {
        UpdateLayout();
        for (auto& object : mList)
            object->ApplyCurrentFrame();
    }

    void DrawLayout() {
        mScreen.DrawFrame([this](Graphics& g) {
            for (auto& object : mList)
                object->Draw(g);
        });
    }

    // The same quads and texts as a recorded frame of the layout, with no node in between.
    void DrawStraight(std::int32_t frame) {
        mScreen.DrawFrame([this, frame](Graphics& g) { DrawStraightQuads(g, frame); });
    }

private:
    void DrawStraightQuads(Graphics& g, std::int32_t frame) {
        g.SetColorizeImages(true);
        MemoryImage* strip = GetStrip();
        for (const QuadDraw& d : mFrames[static_cast<std::size_t>(frame % kFrames)]) {
            g.SetColor(Color(d.argb));
            g.SetDrawMode(d.additive ? 1 : 0);
            g.DrawImageCelQuad(strip, d.quad, d.column, d.row);
        }
        g.SetDrawMode(0);
        g.SetFont(&mFont);
        g.SetColor(Color(255, 255, 255, 255));
        for (std::int32_t i = 0; i < kTexts; ++i) {
            const auto* text = static_cast<const sObjText*>(mList[static_cast<std::size_t>(kSprites + i)].get());
            const auto& c = text->mQuad.corners;
            g.WriteWordWrapped(Rect(static_cast<std::int32_t>(c[0].x), static_cast<std::int32_t>(c[0].y),
                                    static_cast<std::int32_t>(c[1].x - c[0].x),
                                    static_cast<std::int32_t>(c[3].y - c[0].y)),
                               text->mText, -1, text->mJustification);
        }
    }

    MemoryImage* GetStrip() { return static_cast<sObjSprite*>(mList[0].get())->mImage; }

    void RecordFrames() {
        for (std::int32_t f = 0; f < kFrames; ++f) {
            UpdateLayout();
            std::vector<QuadDraw> draws;
            for (std::int32_t i = 0; i < kSprites; ++i) {
                auto* sprite = static_cast<sObjSprite*>(mList[static_cast<std::size_t>(i)].get());
                sprite->ApplyCurrentFrame();
                QuadDraw d;
                d.quad = sprite->IsPlaying() ? sprite->mSavedQuad : sprite->mQuad;
                d.column = sprite->mCelColumn;
                d.row = sprite->mCelRow;
                d.argb = Color(std::clamp(sprite->mRed, 0, 255), std::clamp(sprite->mGreen, 0, 255),
                               std::clamp(sprite->mBlue, 0, 255), std::clamp(sprite->mAlpha, 0, 255))
                             .ToInt();
                d.additive = sprite->mAdditive;
                draws.push_back(d);
            }
            mFrames.push_back(std::move(draws));
        }
    }

    OrvelBench::Direct3DBenchDisplay mScreen{kWidth, kHeight};
    bool mReady = false;
    SysFont mFont{"DejaVu Sans", 12, false, false, false};
    sObjList mList;
    std::vector<std::vector<QuadDraw>> mFrames;
    std::int32_t mTick = 0;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void LayoutFrame(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        state.SkipWithError("no Direct3D display");
        return;
    }
    bench.DrawLayout(); // uploads the textures and the glyphs
    for (auto _ : state) {
        bench.UpdateLayout();
        bench.DrawLayout();
    }
}

void StraightFrame(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        state.SkipWithError("no Direct3D display");
        return;
    }
    std::int32_t frame = 0;
    bench.DrawStraight(frame);
    for (auto _ : state)
        bench.DrawStraight(++frame);
}

void LayoutUpdate(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        state.SkipWithError("no Direct3D display");
        return;
    }
    for (auto _ : state)
        bench.UpdateLayout();
    state.counters["running_nodes"] = static_cast<double>(bench.RunningNodes());
}

void LayoutUpdateAndPose(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        state.SkipWithError("no Direct3D display");
        return;
    }
    for (auto _ : state)
        bench.UpdateAndPose();
}

// The keyframe arithmetic of the layout's sprites as one plain loop: the same four kinds of
// key pair (a move, an eased turn, a scale with a tint, corner offsets), the same timers (the
// wait that holds a run back, the step and run timers of the ping-pong, the cel timer), the
// blended pose and its centre, with no nodes, lists or virtual calls.
struct PlainSprite {
    std::int32_t kind = 0;
    float corners[8] = {};
    float pose[8] = {};
    float centre[2] = {};
    float colour[4] = {};
    float waitTimer = 0; // no waits in this layout, but every tick asks
    float duration = 0, remaining = 0, runTimer = 0;
    float celDuration = 0, celTimer = 0;
    std::int32_t direction = 1, cel = 0;
};

// withPose: also the blended pose and its centre, as drawing asks for them.
template <bool withPose>
void PlainLoop(benchmark::State& state) {
    std::vector<PlainSprite> sprites(kSprites);
    for (std::int32_t i = 0; i < kSprites; ++i) {
        PlainSprite& s = sprites[static_cast<std::size_t>(i)];
        const float x = static_cast<float>((i % 25) * 40);
        const float y = static_cast<float>((i / 25) * 36);
        const float corners[8] = {x, y, x + 48, y, x + 48, y + 48, x, y + 48};
        std::copy(corners, corners + 8, s.corners);
        s.kind = i % 4;
        s.duration = 19.0f / static_cast<float>(10 + i % 13);
        s.remaining = s.duration;
        s.celDuration = 8.0f / static_cast<float>(8 + i % 7);
        s.celTimer = s.celDuration;
    }
    constexpr float kOffsets[8] = {5, 0, 0, 5, -5, 0, 0, -5};
    for (auto _ : state) {
        for (PlainSprite& s : sprites) {
            if (s.waitTimer > 0.0f) {
                s.waitTimer = std::max(s.waitTimer - 0.01f, 0.0f);
            } else {
                s.remaining = std::max(s.remaining - 0.01f, 0.0f);
                s.runTimer = std::max(s.runTimer - 0.01f, 0.0f);
                if (s.remaining == 0.0f) {
                    s.direction = -s.direction;
                    s.remaining = s.duration;
                    if (s.runTimer == 0.0f)
                        s.runTimer = s.duration;
                }
            }
            s.celTimer = std::max(s.celTimer - 0.01f, 0.0f);
            if (s.celTimer == 0.0f) {
                s.cel = (s.cel + 1) % 8;
                s.celTimer = s.celDuration;
            }
            if constexpr (!withPose)
                continue;
            const float progress = 1.0f - s.remaining / s.duration;
            const float t = s.direction > 0 ? progress : 1.0f - progress;
            const float cx = (s.corners[0] + s.corners[4]) * 0.5f;
            const float cy = (s.corners[1] + s.corners[5]) * 0.5f;
            float sx = 1, sy = 1, turn = 0, tx = 0, ty = 0;
            s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 255;
            switch (s.kind) {
                case 0:
                    tx = 40 * t;
                    ty = 10 * t;
                    break;
                case 1:
                    turn = 1.5707964f * CosineWeight(t);
                    break;
                case 2:
                    sx = 1 + 0.5f * t;
                    sy = 1 - 0.5f * t;
                    s.colour[0] = 255 - 127 * t;
                    s.colour[1] = 255 - 127 * t;
                    s.colour[3] = 255 - 127 * t;
                    break;
                default:
                    for (int j = 0; j < 8; ++j)
                        s.pose[j] = s.corners[j] + kOffsets[j] * t;
                    break;
            }
            if (s.kind != 3) {
                const float c = turn != 0 ? std::cos(turn) : 1.0f;
                const float sn = turn != 0 ? std::sin(turn) : 0.0f;
                for (int j = 0; j < 4; ++j) {
                    const float dx = (s.corners[2 * j] - cx) * sx;
                    const float dy = (s.corners[2 * j + 1] - cy) * sy;
                    s.pose[2 * j] = dx * c + dy * sn + cx + tx;
                    s.pose[2 * j + 1] = -dx * sn + dy * c + cy + ty;
                }
            }
            s.centre[0] = (s.pose[0] + s.pose[2] + s.pose[4] + s.pose[6]) * 0.25f;
            s.centre[1] = (s.pose[1] + s.pose[3] + s.pose[5] + s.pose[7]) * 0.25f;
        }
        benchmark::DoNotOptimize(sprites.data());
    }
}

BENCHMARK(LayoutFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StraightFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
void PlainTimers(benchmark::State& state) {
    PlainLoop<false>(state);
}

void PlainKeyframes(benchmark::State& state) {
    PlainLoop<true>(state);
}

BENCHMARK(LayoutUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainTimers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LayoutUpdateAndPose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainKeyframes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // CPU time: the machine is shared, and the frame is one core's work.
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("ObjectLayer/frame-vs-straight", "LayoutFrame", "StraightFrame");
    reporter.PrintRatio("ObjectLayer/update-vs-plain-timers", "LayoutUpdate", "PlainTimers");
    reporter.PrintRatio("ObjectLayer/update-and-pose-vs-plain-keyframes", "LayoutUpdateAndPose", "PlainKeyframes");
    benchmark::Shutdown();
    return 0;
}
