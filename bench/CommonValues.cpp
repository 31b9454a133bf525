#include "engine/common/Buffer.h"
#include "engine/common/LazyTransform.h"
#include "engine/common/MersenneTwister.h"

#include "bench/support/RatioReporter.h"
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

void BM_MersenneTwister_Ours(benchmark::State& state) {
    Orvel::MersenneTwister twister(5489);
    for (auto _ : state) {
        benchmark::DoNotOptimize(twister.Next());
    }
}
BENCHMARK(BM_MersenneTwister_Ours);

void BM_MersenneTwister_Reference(benchmark::State& state) {
    std::mt19937 twister(5489);
    for (auto _ : state) {
        benchmark::DoNotOptimize(static_cast<std::int32_t>(twister() & 0x7FFFFFFFu));
    }
}
BENCHMARK(BM_MersenneTwister_Reference);

// The drawing code asks for the matrix once per draw: translate-rotate-translate kept simple
// against the same calls on a plain matrix.
void BM_LazyTransform_Simple(benchmark::State& state) {
    float angle = 0.0f;
    for (auto _ : state) {
        Orvel::LazyTransform t;
        t.Translate(-16.0f, -16.0f);
        t.Rotate(angle);
        t.Translate(100.0f, 80.0f);
        benchmark::DoNotOptimize(t.ComposedMatrix());
        angle += 0.01f;
    }
}
BENCHMARK(BM_LazyTransform_Simple);

void BM_LazyTransform_PlainMatrix(benchmark::State& state) {
    float angle = 0.0f;
    for (auto _ : state) {
        Orvel::Matrix3x3 m;
        m.Translate(-16.0f, -16.0f);
        m.Rotate(angle);
        m.Translate(100.0f, 80.0f);
        benchmark::DoNotOptimize(m);
        angle += 0.01f;
    }
}
BENCHMARK(BM_LazyTransform_PlainMatrix);

// One recorded input event: a message code, two coordinates, a flag.
void BM_Buffer_EventRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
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
}
BENCHMARK(BM_Buffer_EventRoundTrip);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("MersenneTwister", "BM_MersenneTwister_Ours", "BM_MersenneTwister_Reference");
    reporter.PrintRatio("LazyTransformVsPlainMatrix", "BM_LazyTransform_Simple", "BM_LazyTransform_PlainMatrix");
    benchmark::Shutdown();
    return 0;
}
