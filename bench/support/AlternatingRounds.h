#pragma once

#include "bench/support/RatioLine.h"

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelBench {

// Times the sides of a case (ours and its references) in turn, in short rounds, so that every
// side sees the same load of a shared machine: a slow second on a busy core falls on all of
// them alike. Each round times a batch of calls of every side, the order turned by one each
// round; a side's figure is the median over the rounds of its time per call (a batch's mean):
// the least flatters whichever side once caught a quiet moment (a fill measured under 1.0 by its
// least round and 1.23-1.31 by its median). Prints "RATIO <case> <ours/reference>" from those
// figures; the least and the most are shown beside them.
//
// Command line: --rounds=N (default 41), --round-ms=T (time of one side's batch, default 4),
// --filter=TEXT (only the cases whose name contains TEXT).
class AlternatingRounds {
public:
    struct Side {
        std::string name;
        std::function<void()> run;     // one call of the timed work
        std::function<void()> prepare; // puts the inputs back before each call, untimed; may be empty
    };

    AlternatingRounds(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg(argv[i]);
            if (arg.starts_with("--rounds="))
                mRounds = std::max(1, std::atoi(argv[i] + 9));
            else if (arg.starts_with("--round-ms="))
                mRoundSeconds = std::max(0.0001, std::atof(argv[i] + 11) / 1000.0);
            else if (arg.starts_with("--filter="))
                mFilter = arg.substr(9);
        }
    }

    bool Wanted(std::string_view caseName) const { return caseName.find(mFilter) != std::string_view::npos; }

    // Runs the sides of one case in alternating rounds and keeps each side's median time by name.
    void Compare(std::string_view caseName, const std::vector<Side>& sides) {
        if (!Wanted(caseName) || sides.empty())
            return;
        std::vector<std::int32_t> calls;
        std::vector<bool> warmUp;
        for (const Side& side : sides) {
            Call(side); // warms the caches and any lazy set-up
            const double once = std::max(Call(side), 1e-7);
            calls.push_back(static_cast<std::int32_t>(std::clamp(mRoundSeconds / once, 1.0, 100000.0)));
            warmUp.push_back(once < kLongCall);
        }
        std::vector<std::vector<double>> perCall(sides.size());
        for (std::int32_t round = 0; round < mRounds; ++round) {
            for (std::size_t k = 0; k < sides.size(); ++k) {
                const std::size_t s = (k + static_cast<std::size_t>(round)) % sides.size();
                perCall[s].push_back(Batch(sides[s], calls[s], warmUp[s]));
            }
        }
        std::printf("%s (%d rounds, CPU time per call)\n", std::string(caseName).c_str(), mRounds);
        for (std::size_t s = 0; s < sides.size(); ++s) {
            std::vector<double>& times = perCall[s];
            std::sort(times.begin(), times.end());
            const double median = times[times.size() / 2];
            mMedian[sides[s].name] = median;
            std::printf("  %-44s least %10.2f us  median %10.2f us  most %10.2f us  (%d calls a round)\n",
                        sides[s].name.c_str(), times.front() * 1e6, median * 1e6, times.back() * 1e6, calls[s]);
        }
        std::fflush(stdout);
    }

    // Seconds per call, the median over the rounds; 0 when the side did not run.
    double Median(const std::string& name) const {
        const auto it = mMedian.find(name);
        return it == mMedian.end() ? 0.0 : it->second;
    }

    bool PrintRatio(const std::string& label, const std::string& ours, const std::string& reference) const {
        return PrintRatioLine("RATIO", label, Median(ours), Median(reference));
    }

    // The same quotient as "NOTE <label> <ours/reference>": for information, against a
    // reference that does more work than any caller would.
    bool PrintNote(const std::string& label, const std::string& ours, const std::string& reference) const {
        return PrintRatioLine("NOTE", label, Median(ours), Median(reference));
    }

private:
    // CPU time of this thread: the time others hold the core is not ours.
    static double Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    static double Call(const Side& side) {
        if (side.prepare)
            side.prepare();
        const double start = Now();
        side.run();
        return Now() - start;
    }

    // One round of a side: an untimed call first, so the batch does not pay for the caches the
    // other sides left behind (not worth it for a long call), then the timed calls. Seconds per call.
    static double Batch(const Side& side, std::int32_t calls, bool warmUp) {
        if (warmUp) {
            if (side.prepare)
                side.prepare();
            side.run();
        }
        double total = 0;
        if (side.prepare) {
            for (std::int32_t i = 0; i < calls; ++i)
                total += Call(side);
        } else {
            const double start = Now();
            for (std::int32_t i = 0; i < calls; ++i)
                side.run();
            total = Now() - start;
        }
        return total / calls;
    }

    static constexpr double kLongCall = 0.02;

    std::int32_t mRounds = 41;
    double mRoundSeconds = 0.004;
    std::string mFilter;
    std::map<std::string, double> mMedian;
};

} // namespace OrvelBench
