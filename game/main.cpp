// The program's entry point: the game. "--engine-test" starts the engine's test application
// instead (see EngineTestApp.cpp).
//
//   orvel [--headless] [--nosound] [--frames N] [--screenshot file.png] [--script STEPS]
//         [engine options such as -changedir=FOLDER]
//
// --frames ends the run after N presented frames; --screenshot then saves what the window
// shows (PNG, JPEG or BMP by the name's extension; a relative name is taken from the folder
// the user ran it in). --script drives the game without a player (see game/drivers/GameScript.h),
// for example
//   --script "visible btnClickHere; click btnClickHere; screen 1; shot menu.png; quit"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/swtri/SpanRoutineTable.h"
#include "game/drivers/EngineTestApp.h"
#include "game/drivers/GameRun.h"
#include "game/drivers/ProgramSupport.h"
#include "platform/ParentDeath.h"
#include "platform/TerminationSignals.h"

namespace {

// A run that a program drives (a test's script, a benchmark) ends with whatever started it.
bool DrivenRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless" || arg == "--script" || arg == "--frames")
            return true;
    }
    return false;
}

std::optional<Orvel::GameRunOptions> ParseGameOptions(int argc, char** argv) {
    Orvel::GameRunOptions options;
    options.engineArguments.emplace_back(argc > 0 ? argv[0] : "orvel");
    options.programPath = Orvel::ProgramPath(argc > 0 ? argv[0] : "orvel");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--nosound") {
            options.noSound = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::strtol(argv[++i], nullptr, 10);
            if (options.frames < 1)
                return std::nullopt;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = Orvel::ScreenshotPath(argv[++i]);
            if (options.screenshot.empty())
                return std::nullopt;
        } else if (arg == "--script" && i + 1 < argc) {
            options.script = argv[++i];
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            options.engineArguments.push_back(arg);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT end every mode as the close button does: settings saved, exit 0.
    const Orvel::Platform::TerminationSignals signals;
    if (DrivenRun(argc, argv))
        Orvel::Platform::ParentDeath::EndWithParent();
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--engine-test")
            return Orvel::RunEngineTest(argc, argv);
    }
    const std::optional<Orvel::GameRunOptions> options = ParseGameOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: orvel [--headless] [--nosound] [--frames N] [--screenshot file.png]\n"
                             "             [--script STEPS] [engine options]\n"
                             "       orvel --engine-test [options of the engine's test application]\n");
        return 2;
    }
    Orvel::InitSpanRoutineTable();
    return Orvel::RunGame(*options).exitCode;
}
