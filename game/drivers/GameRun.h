#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Orvel {

// How the program runs the game: on a window or headless, with or without sound, with
// scripted input, for a number of frames, with a last screenshot.
struct GameRunOptions {
    bool headless = false;
    bool noSound = false;
    long frames = 0; // 0: until the game ends
    std::string screenshot;
    std::string script;
    std::vector<std::string> engineArguments; // the program path first
    std::filesystem::path programPath;
};

// What a run reports back: the exit code and the times of the script's steps.
struct GameRunResult {
    int exitCode = 0;
    std::vector<double> stepTimes;
};

// Runs the game in this process: the working folder becomes the program's folder (or the one
// "-changedir=" names), where the data folder lies; the player files go to the per-user data
// folder.
GameRunResult RunGame(const GameRunOptions& options);

} // namespace Orvel
