#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace OrvelBench {

// Google Benchmark's set-up with the repetitions of every case run in a shuffled order, so
// that ours and its reference take turns: a burst of load on a shared machine falls on a few
// repetitions of either side, not on one side's whole run, and the medians compare alike. A
// flag given on the command line still wins.
inline void InitializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

} // namespace OrvelBench
