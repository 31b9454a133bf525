#pragma once

#include "bench/support/RatioLine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace OrvelBench {

// Console reporter that keeps every benchmark's time, so a program can print
// "RATIO <case> <ours/reference>" lines once the runs are done.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Real, Cpu };

    explicit RatioReporter(Clock clock = Clock::Real, OutputOptions options = OO_Defaults)
        : ConsoleReporter(options), mClock(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Keyed by the registered name, with "_median" and the like for repetition aggregates.
            std::string key = run.run_name.function_name;
            if (!run.aggregate_name.empty())
                key += "_" + run.aggregate_name;
            mTimes[key] = mClock == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration in the benchmark's own unit: the median when it was repeated,
    // 0 when it did not run. Ratios compare benchmarks that share a unit.
    double Time(const std::string& name) const {
        auto it = mTimes.find(name + "_median");
        if (it == mTimes.end())
            it = mTimes.find(name);
        return it == mTimes.end() ? 0.0 : it->second;
    }

    const std::map<std::string, double>& Times() const { return mTimes; }

    // Prints "RATIO <label> <ours/reference>" when both ran.
    bool PrintRatio(const std::string& label, const std::string& ours, const std::string& reference) const {
        return PrintRatioLine("RATIO", label, Time(ours), Time(reference));
    }

    // The same quotient as "NOTE <label> <ours/reference>": for information, against a
    // reference that does more work than any caller would.
    bool PrintNote(const std::string& label, const std::string& ours, const std::string& reference) const {
        return PrintRatioLine("NOTE", label, Time(ours), Time(reference));
    }

private:
    Clock mClock;
    std::map<std::string, double> mTimes;
};

} // namespace OrvelBench
