// The emitter particle system's cost: 10,000 live particles updated and drawn per frame on the
// software Direct3D road at 1024 x 768, beside the same particles drawn straight through
// Graphics from a plain array (the same picture, transform, colour and mode each); and the
// update alone beside a plain loop of the same particle arithmetic over an array. Prints
// "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "bench/support/AlternatingRounds.h"
#include "bench/support/Direct3DBenchDisplay.h"
#include "engine/common/LazyTransform.h"
#include "engine/display/DDImage.h"
#include "game/objects/CEffect.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/ObjectMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Orvel;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kParticles = 10000;

// One record: a ring of particles spreading slowly over the screen, scaled and additive, that
// live far longer than the run, so the pool stays full.
std::vector<std::uint8_t> EffectBytes() {
    std::vector<std::uint8_t> file(16 + 400, 0);
    const auto put = [&](std::size_t at, auto value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (std::size_t k = 0; k < 4; ++k)
            file[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    };
    put(8, std::int32_t{16});
    put(12, std::int32_t{1});
    const std::size_t r = 16;
    put(r + 36, std::int32_t{1 | 4 | 8});
    put(r + 40, 100000.0f); // life
    put(r + 44, 0.999f);    // drag
    put(r + 56, 0.4f);      // split
    const float sets[3][6] = {{0.5f, 0, 255, 200, 120, 40}, {1.0f, 0, 255, 230, 160, 200}, {0.7f, 0, 255, 180, 90, 0}};
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t k = 0; k < 6; ++k)
            put(r + 64 + 24 * s + 4 * k, sets[s][k]);
    put(r + 136, 1000.0f);               // duration
    put(r + 172, std::int32_t{2000000}); // rate: the whole pool in one step
    put(r + 176, std::int32_t{4});       // position: a ring around the start point
    put(r + 176 + 4 + 4 * 8, 360.0f);
    put(r + 176 + 4 + 4 * 9, 10.0f);
    put(r + 220, std::int32_t{4}); // velocity: a small ring
    put(r + 220 + 4 + 4 * 8, 0.05f);
    put(r + 220 + 4 + 4 * 9, 0.01f);
    return file;
}

// A particle as the reference draws it: the same values the system blends, kept in an array.
struct StraightParticle {
    float x = 0, y = 0, scale = 1;
    Color colour;
    bool additive = false;
};

class Bench {
public:
    Bench() {
        mReady = mScreen.Ready();
        if (!mReady)
            return;
        mDot = std::make_unique<DDImage>(mScreen.Display());
        std::vector<std::uint32_t> pixels(16 * 16);
        for (std::int32_t y = 0; y < 16; ++y)
            for (std::int32_t x = 0; x < 16; ++x) {
                const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
                const auto a = static_cast<std::uint32_t>(std::clamp(8.0f - d, 0.0f, 1.0f) * 255.0f);
                pixels[static_cast<std::size_t>(y * 16 + x)] = a << 24 | 0xFFFFFFu;
            }
        mDot->SetPixels(pixels.data(), 16, 16, true);
        SetRandomSeed(7);
        mManager.Init(kParticles, 300);
        mEffect.ReadRecords(EffectBytes());
        // The records name no picture the resource table knows: every emitter gets the dot.
        if (CEmmiter* emitter = mManager.FindFreeEmitter())
            emitter->Start({512.0f, 384.0f}, mDot.get(), mEffect.Records().front());
        mManager.Update();
        mManager.Update();
        mReady = mManager.ActiveParticleCount() == kParticles;
    }
    ~Bench() { mManager.StopAll(); }

    bool Ready() const { return mReady; }
    void Update() { mManager.Update(); }
    void DrawSystem() {
        mScreen.DrawFrame([this](Graphics& g) { mManager.Draw(g); });
    }
    // The particles of the system's present frame as a plain array, for the reference.
    std::vector<StraightParticle> Snapshot() const {
        std::vector<StraightParticle> out;
        for (const EffectParticle* p = mManager.Oldest(); p != nullptr; p = p->next) {
            const EffectRecord& r = *p->params;
            const float t = 1.0f - p->lifeLeft / p->life;
            const bool first = t < r.split;
            const auto& a = first ? r.sets[0] : r.sets[1];
            const auto& b = first ? r.sets[1] : r.sets[2];
            const float f = first ? t / r.split : (t - r.split) / (1.0f - r.split);
            const auto blend = [&](std::size_t k) { return a[k] + (b[k] - a[k]) * f; };
            out.push_back({p->position.x, p->position.y, blend(0),
                           Color(static_cast<std::int32_t>(blend(2)), static_cast<std::int32_t>(blend(3)),
                                 static_cast<std::int32_t>(blend(4)), static_cast<std::int32_t>(blend(5))),
                           (p->flags & 8) != 0});
        }
        return out;
    }
    void DrawStraight(const std::vector<StraightParticle>& particles) {
        mScreen.DrawFrame([&](Graphics& g) {
            g.SetColorizeImages(true);
            for (const StraightParticle& p : particles) {
                g.SetDrawMode(p.additive ? 1 : 0);
                g.SetColor(p.colour);
                LazyTransform transform;
                transform.Scale(p.scale, p.scale);
                g.DrawImageCelTransform(mDot.get(), p.x, p.y, 0, 0, transform);
            }
            g.SetDrawMode(0);
        });
    }

private:
    OrvelBench::Direct3DBenchDisplay mScreen{kWidth, kHeight};
    std::unique_ptr<DDImage> mDot;
    CParticleManager mManager;
    CEffect mEffect;
    bool mReady = false;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

using OrvelBench::AlternatingRounds;

// The same step of every particle over a plain array: life, position, drag and acceleration.
struct PlainParticle {
    float x, y, vx, vy, ax, ay, life, lifeLeft, drag;
};

AlternatingRounds::Side PlainUpdate() {
    auto particles = std::make_shared<std::vector<PlainParticle>>(kParticles);
    for (std::int32_t i = 0; i < kParticles; ++i) {
        const float a = static_cast<float>(i) * 0.01f;
        (*particles)[static_cast<std::size_t>(i)] = {512 + 300 * std::cos(a),
                                                     384 + 300 * std::sin(a),
                                                     0.03f * std::cos(a),
                                                     0.03f * std::sin(a),
                                                     0,
                                                     0,
                                                     100000.0f,
                                                     100000.0f,
                                                     0.999f};
    }
    return {"PlainUpdate", [particles] {
                for (PlainParticle& p : *particles) {
                    if (p.lifeLeft == 0.0f || p.life == 0.0f)
                        continue;
                    p.lifeLeft = std::max(p.lifeLeft - 0.01f, 0.0f);
                    p.x += p.vx;
                    p.y += p.vy;
                    p.vx = p.vx * p.drag + p.ax;
                    p.vy = p.vy * p.drag + p.ay;
                }
                benchmark::DoNotOptimize(particles->data());
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    Bench& bench = TheBench();
    if (!bench.Ready()) {
        std::fprintf(stderr, "no Direct3D display or no full pool\n");
        return 1;
    }
    bench.DrawSystem(); // uploads the texture
    const std::vector<StraightParticle> particles = bench.Snapshot();
    rounds.Compare("Particles/frame", {{"SystemFrame",
                                        [&bench] {
                                            bench.Update();
                                            bench.DrawSystem();
                                        }},
                                       {"StraightFrame", [&bench, &particles] { bench.DrawStraight(particles); }}});
    rounds.Compare("Particles/update", {{"SystemUpdate", [&bench] { bench.Update(); }}, PlainUpdate()});
    rounds.PrintRatio("Particles/frame-vs-straight", "SystemFrame", "StraightFrame");
    rounds.PrintRatio("Particles/update-vs-plain", "SystemUpdate", "PlainUpdate");
    return 0;
}
