#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelBench {

// The times of one timed play of a level, as a fresh process that played it writes them for the
// process that started it: the level, its busiest tick, every update's time and every frame's
// tick and time (ms).
struct PlayTimes {
    std::int32_t level = 0;
    std::int32_t busiestTick = 0;
    std::vector<double> updateMs;
    std::vector<std::int32_t> frameTicks;
    std::vector<double> frameMs;

    void Write(std::FILE* out) const {
        std::fprintf(out, "play %d %d %zu %zu\n", level, busiestTick, updateMs.size(), frameMs.size());
        for (const double ms : updateMs)
            std::fprintf(out, "u %.6f\n", ms);
        for (std::size_t i = 0; i < frameMs.size(); ++i)
            std::fprintf(out, "f %d %.6f\n", frameTicks[i], frameMs[i]);
        std::fprintf(out, "end\n");
    }

    // The play Write wrote; nothing when the text is cut short or malformed.
    static std::optional<PlayTimes> Read(std::string_view text) {
        std::istringstream in{std::string(text)};
        PlayTimes play;
        std::string word;
        std::size_t updates = 0;
        std::size_t frames = 0;
        if (!(in >> word >> play.level >> play.busiestTick >> updates >> frames) || word != "play")
            return std::nullopt;
        play.updateMs.resize(updates);
        for (double& ms : play.updateMs)
            if (!(in >> word >> ms) || word != "u")
                return std::nullopt;
        play.frameTicks.resize(frames);
        play.frameMs.resize(frames);
        for (std::size_t i = 0; i < frames; ++i)
            if (!(in >> word >> play.frameTicks[i] >> play.frameMs[i]) || word != "f")
                return std::nullopt;
        if (!(in >> word) || word != "end")
            return std::nullopt;
        return play;
    }

    // Whether the other play drew the same frames: the same level, updates, and a frame at each
    // of the same ticks.
    bool SameFrames(const PlayTimes& other) const {
        return level == other.level && busiestTick == other.busiestTick && updateMs.size() == other.updateMs.size() &&
               frameTicks == other.frameTicks;
    }
};

} // namespace OrvelBench
