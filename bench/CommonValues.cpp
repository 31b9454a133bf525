#include "engine/common/Buffer.h"
#include "engine/common/LazyTransform.h"
#include "engine/common/MersenneTwister.h"

#include "bench/support/AlternatingRounds.h"
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

using OrvelBench::AlternatingRounds;

// The single steps are a few nanoseconds: a call of a side runs a batch of them, so that the
// harness's own call does not weigh on the figure.
constexpr int kBatch = 1000;

AlternatingRounds::Side TwisterOurs() {
    auto twister = std::make_shared<Orvel::MersenneTwister>(5489);
    return {"MersenneTwister/ours", [twister] {
                for (int i = 0; i < kBatch; ++i)
                    benchmark::DoNotOptimize(twister->Next());
            }};
}

AlternatingRounds::Side TwisterReference() {
    auto twister = std::make_shared<std::mt19937>(5489);
    return {"MersenneTwister/std", [twister] {
                for (int i = 0; i < kBatch; ++i)
                    benchmark::DoNotOptimize(static_cast<std::int32_t>((*twister)() & 0x7FFFFFFFu));
            }};
}

// The drawing code asks for the matrix once per draw: translate-rotate-translate kept simple
// against the same calls on a plain matrix.
void LazyTransformSimple() {
    float angle = 0.0f;
    for (int i = 0; i < kBatch; ++i) {
        Orvel::LazyTransform t;
        t.Translate(-16.0f, -16.0f);
        t.Rotate(angle);
        t.Translate(100.0f, 80.0f);
        benchmark::DoNotOptimize(t.ComposedMatrix());
        angle += 0.01f;
    }
}

void PlainMatrix() {
    float angle = 0.0f;
    for (int i = 0; i < kBatch; ++i) {
        Orvel::Matrix3x3 m;
        m.Translate(-16.0f, -16.0f);
        m.Rotate(angle);
        m.Translate(100.0f, 80.0f);
        benchmark::DoNotOptimize(m);
        angle += 0.01f;
    }
}

// One recorded input event: a message code, two coordinates, a flag.
void BufferEventRoundTrip() {
    Orvel::Buffer buffer;
    for (int i = 0; i < 100; ++i) {
        buffer.PutBits(5, 3);
        buffer.PutInt16(static_cast<std::int16_t>(i));
        buffer.PutInt16(static_cast<std::int16_t>(-i));
        buffer.PutBool(true);
    }
    std::int32_t sum = 0;
    while (!buffer.IsReadDone()) {
        sum += buffer.GetBits(3, false) + buffer.GetInt16() + buffer.GetInt16() + buffer.GetBool();
    }
    benchmark::DoNotOptimize(sum);
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    rounds.Compare("MersenneTwister", {TwisterOurs(), TwisterReference()});
    rounds.Compare("LazyTransform",
                   {{"LazyTransform/simple", LazyTransformSimple}, {"LazyTransform/plain-matrix", PlainMatrix}});
    // No reference: the time of a hundred events written and read back, for information.
    rounds.Compare("Buffer", {{"Buffer/event-round-trip", BufferEventRoundTrip}});
    rounds.PrintRatio("MersenneTwister", "MersenneTwister/ours", "MersenneTwister/std");
    rounds.PrintRatio("LazyTransformVsPlainMatrix", "LazyTransform/simple", "LazyTransform/plain-matrix");
    return 0;
}
