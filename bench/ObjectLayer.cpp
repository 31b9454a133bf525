// The object layer's cost on top of drawing: a layout of 500 animated sprites (cel
// animations and keyframe animations that move, turn, scale and tint) and 50 word-wrapped
// texts, updated and drawn per frame on the software Direct3D road at 1024 x 768, beside the
// same quads and texts drawn straight through Graphics with no node layer; the update alone
// (timers, key and cel steps) beside a plain loop of the same steps; and the update with the
// pose drawing shows (the blended keys, the moved corners) beside a plain loop of that arithmetic. Prints
// "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "bench/support/AlternatingRounds.h"
#include "bench/support/Direct3DBenchDisplay.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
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

using OrvelBench::AlternatingRounds;

// The keyframe arithmetic of the layout's sprites as one plain loop: the same timers (the wait
// that holds a run back, the step and run timers of the ping-pong, the cel timer) and, with the
// pose, what a keyframe player must do with a pair of keys it reads as data: blend every value
// of the pair (eased where the key says so), move the quad by the blend (scaled and turned
// about its centre and pivot, or by corner offsets) and give the colour as whole numbers, then
// the centre - with no nodes, lists or virtual calls.
struct PlainSprite {
    float corners[8] = {};
    float pose[8] = {};
    float centre[2] = {};
    std::int32_t colour[4] = {};
    float waitTimer = 0; // no waits in this layout, but every tick asks
    float duration = 0, remaining = 0, runTimer = 0;
    float celDuration = 0, celTimer = 0;
    std::int32_t direction = 1, cel = 0;
};

// One key as the data gives it: the transform, the colour, the pivot and the corner offsets.
struct PlainKey {
    float rotation = 0, scaleX = 1, scaleY = 1, moveX = 0, moveY = 0;
    float colour[4] = {255, 255, 255, 255}; // alpha, red, green, blue
    float pivot[2] = {};
    float offsets[8] = {};
};

struct PlainKeyPair {
    PlainKey from, to;
    bool eased = false;
    bool cornerMode = false;
};

// The layout's four key pairs (a move, an eased turn, a scale with a tint, corner offsets).
PlainKeyPair LayoutKeyPair(std::int32_t kind) {
    PlainKeyPair pair;
    switch (kind) {
        case 0:
            pair.to.moveX = 40;
            pair.to.moveY = 10;
            break;
        case 1:
            pair.eased = true;
            pair.to.rotation = 1.5707964f;
            break;
        case 2:
            pair.to.scaleX = 1.5f;
            pair.to.scaleY = 0.5f;
            pair.to.colour[0] = 128;
            pair.to.colour[1] = 128;
            pair.to.colour[3] = 128;
            break;
        default: {
            constexpr float kOffsets[8] = {5, 0, 0, 5, -5, 0, 0, -5};
            pair.cornerMode = true;
            std::copy(kOffsets, kOffsets + 8, pair.to.offsets);
            break;
        }
    }
    return pair;
}

float PlainLerp(float a, float b, float t) {
    return a + t * (b - a);
}

void PlainPose(PlainSprite& s, const PlainKeyPair& pair) {
    const float progress = 1.0f - s.remaining / s.duration;
    const float t = s.direction > 0 ? progress : 1.0f - progress;
    const PlainKey& a = pair.from;
    const PlainKey& b = pair.to;
    const float w = pair.eased ? CosineWeight(t) : t;
    if (pair.cornerMode) {
        for (int j = 0; j < 8; ++j)
            s.pose[j] = s.corners[j] + PlainLerp(a.offsets[j], b.offsets[j], w);
    } else {
        const float turn = PlainLerp(a.rotation, b.rotation, w);
        const float sx = PlainLerp(a.scaleX, b.scaleX, w);
        const float sy = PlainLerp(a.scaleY, b.scaleY, w);
        const float px = (s.corners[0] + s.corners[4]) * 0.5f + PlainLerp(a.pivot[0], b.pivot[0], t);
        const float py = (s.corners[1] + s.corners[5]) * 0.5f + PlainLerp(a.pivot[1], b.pivot[1], t);
        const float tx = PlainLerp(a.moveX, b.moveX, w);
        const float ty = PlainLerp(a.moveY, b.moveY, w);
        const float c = turn != 0 ? std::cos(turn) : 1.0f;
        const float sn = turn != 0 ? std::sin(turn) : 0.0f;
        for (int j = 0; j < 4; ++j) {
            const float dx = (s.corners[2 * j] - px) * sx;
            const float dy = (s.corners[2 * j + 1] - py) * sy;
            s.pose[2 * j] = dx * c + dy * sn + px + tx;
            s.pose[2 * j + 1] = -dx * sn + dy * c + py + ty;
        }
    }
    for (int k = 0; k < 4; ++k)
        s.colour[k] = static_cast<std::int32_t>(PlainLerp(a.colour[k], b.colour[k], t));
    s.centre[0] = (s.pose[0] + s.pose[2] + s.pose[4] + s.pose[6]) * 0.25f;
    s.centre[1] = (s.pose[1] + s.pose[3] + s.pose[5] + s.pose[7]) * 0.25f;
}

// withPose: also the blended pose, as drawing asks for it.
template <bool withPose>
AlternatingRounds::Side PlainLoop(const char* name) {
    struct Loop {
        std::vector<PlainSprite> sprites = std::vector<PlainSprite>(kSprites);
        std::vector<PlainKeyPair> keys = std::vector<PlainKeyPair>(kSprites);
    };
    auto loop = std::make_shared<Loop>();
    std::vector<PlainSprite>& sprites = loop->sprites;
    std::vector<PlainKeyPair>& keys = loop->keys;
    for (std::int32_t i = 0; i < kSprites; ++i) {
        PlainSprite& s = sprites[static_cast<std::size_t>(i)];
        const float x = static_cast<float>((i % 25) * 40);
        const float y = static_cast<float>((i / 25) * 36);
        const float corners[8] = {x, y, x + 48, y, x + 48, y + 48, x, y + 48};
        std::copy(corners, corners + 8, s.corners);
        keys[static_cast<std::size_t>(i)] = LayoutKeyPair(i % 4);
        s.duration = 19.0f / static_cast<float>(10 + i % 13);
        s.remaining = s.duration;
        s.celDuration = 8.0f / static_cast<float>(8 + i % 7);
        s.celTimer = s.celDuration;
    }
    return {name, [loop] {
                std::vector<PlainSprite>& sprites = loop->sprites;
                const std::vector<PlainKeyPair>& keys = loop->keys;
                for (std::size_t i = 0; i < sprites.size(); ++i) {
                    PlainSprite& s = sprites[i];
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
                    if constexpr (withPose)
                        PlainPose(s, keys[i]);
                }
                benchmark::DoNotOptimize(sprites.data());
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        std::fprintf(stderr, "no Direct3D display\n");
        return 1;
    }
    bench.DrawLayout(); // uploads the textures and the glyphs
    auto frame = std::make_shared<std::int32_t>(0);
    bench.DrawStraight(*frame);
    rounds.Compare("ObjectLayer/frame", {{"LayoutFrame",
                                          [&bench] {
                                              bench.UpdateLayout();
                                              bench.DrawLayout();
                                          }},
                                         {"StraightFrame", [&bench, frame] { bench.DrawStraight(++*frame); }}});
    rounds.Compare("ObjectLayer/update",
                   {{"LayoutUpdate", [&bench] { bench.UpdateLayout(); }}, PlainLoop<false>("PlainTimers")});
    std::printf("running nodes after the updates: %d\n", static_cast<int>(bench.RunningNodes()));
    rounds.Compare("ObjectLayer/update-and-pose",
                   {{"LayoutUpdateAndPose", [&bench] { bench.UpdateAndPose(); }}, PlainLoop<true>("PlainKeyframes")});
    rounds.PrintRatio("ObjectLayer/frame-vs-straight", "LayoutFrame", "StraightFrame");
    rounds.PrintRatio("ObjectLayer/update-vs-plain-timers", "LayoutUpdate", "PlainTimers");
    rounds.PrintRatio("ObjectLayer/update-and-pose-vs-plain-keyframes", "LayoutUpdateAndPose", "PlainKeyframes");
    return 0;
}
