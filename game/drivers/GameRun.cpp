#include "game/drivers/GameRun.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/drivers/GameScript.h"
#include "game/drivers/LevelAutoPlayer.h"
#include "game/drivers/ProgramSupport.h"
#include "game/level/cGame.h"
#include "platform/CommandLine.h"
#include "platform/PlatformServices.h"

namespace Orvel {

namespace {

// The game with the run's options: silent when asked, and driven by the script frame by frame.
class ScriptedGameApp final : public GameApp {
public:
    ScriptedGameApp(AppEnvironment environment, const GameRunOptions& options, GameScript& script)
        : GameApp(std::move(environment)), mOptions(options), mScript(script) {}

    std::unique_ptr<SoundManager> MakeSoundManager() override {
        if (mOptions.noSound)
            return std::make_unique<DSoundManager>(nullptr, false);
        return GameApp::MakeSoundManager();
    }
    std::unique_ptr<MusicInterface> MakeMusicInterface() override {
        if (mOptions.noSound)
            return std::make_unique<MusicInterface>();
        return GameApp::MakeMusicInterface();
    }

    // The level played by the script runs several updates per loop step (each a whole 10 ms tick),
    // so a long level needs fewer drawn frames.
    void RunUpdate() override {
        // On the manual clock the loading thread's work takes no game time: the update waits for it,
        // so its draws of the shared generator come before the main thread's in every run.
        if (mOptions.headless && !mScript.HoldsFirstLoad())
            WaitForLoadingThread();
        const std::int32_t updates =
            mScriptStatus == GameScript::Status::Running ? mScript.UpdatesPerStep(mOptions.headless) : 1;
        std::int32_t run = 0;
        do {
            for (std::int32_t i = 0; i < updates; ++i)
                GameApp::RunUpdate();
            run += updates;
        } while (updates > 1 && run < GameScript::kQuietUpdatesPerStep && mScript.MayLeaveFrameUndrawn(*this));
    }

    bool DrawFrame() override {
        if (SkipsReplayFrame()) {
            // As a frame too early to present: the loop waits for the next update.
            mUpdateSinceDraw = false;
            mLastDrawSkipped = true;
            return false;
        }
        const bool presented = GameApp::DrawFrame();
        // A screen that stands still is a frame as the player sees it, though nothing was drawn.
        if (!presented && !LastFrameStoodStill())
            return presented;
        ++mFramesShown;
        if (mScriptStatus == GameScript::Status::Running) {
            mScriptStatus = mScript.Advance(*this, Services().GetWindow());
            if (mScriptStatus == GameScript::Status::Failed) {
                std::fprintf(stderr, "orvel: %s\n", mScript.Failure().c_str());
                ShutDownApplication();
            }
        }
        if (mOptions.frames > 0 && mFramesShown >= mOptions.frames)
            EndRunCutShort();
        return presented;
    }

    GameScript::Status ScriptStatus() const { return mScriptStatus; }

    // A script drives the game without a player: the focus going elsewhere must not stop its
    // steps. Once it is done the game rests as a player's would.
    bool IsStillWithoutFocus() const override {
        return mScriptStatus != GameScript::Status::Running && GameApp::IsStillWithoutFocus();
    }
    // Nor may a still screen hold its steps, which go with the frames.
    bool IsStillWithFocus() const override {
        return mScriptStatus != GameScript::Status::Running && GameApp::IsStillWithFocus();
    }

private:
    // A headless replay draws as sparsely as the scripted run that recorded it: a running level
    // one frame per kPlayUpdatesPerStep updates, every other screen one per kScreenUpdatesPerStep.
    // While no minigame or dialog is open over the level, its frames change nothing the game reads
    // (the level's and the tutorial's drawing only read): then only every tenth is drawn.
    bool SkipsReplayFrame() {
        if (!mOptions.headless || !IsPlaying())
            return false;
        const cGame* level = LevelAutoPlayer::FindLevel(*this);
        const bool running = level != nullptr && level->GetClock() > 0 && FindDialog(kDialogLevelUp) == nullptr;
        const std::int32_t every = running ? GameScript::kPlayUpdatesPerStep : GameScript::kScreenUpdatesPerStep;
        if (GetUpdateCount() - mLastReplayFrame < every)
            return true;
        mLastReplayFrame = GetUpdateCount();
        if (running && LevelAutoPlayer::ShowsTheLevelAlone(*level) &&
            GetUpdateCount() - mLastDrawnReplayFrame < GameScript::kQuietUpdatesPerStep)
            return true;
        mLastDrawnReplayFrame = GetUpdateCount();
        return false;
    }

    std::int32_t mFramesShown = 0; // presented, or standing still as the last
    std::int32_t mLastReplayFrame = 0;
    std::int32_t mLastDrawnReplayFrame = 0;
    const GameRunOptions& mOptions;
    GameScript& mScript;
    GameScript::Status mScriptStatus = GameScript::Status::Running;
};

// "-changedir=FOLDER" among the engine's options, else the program's folder.
std::filesystem::path DataRoot(const GameRunOptions& options) {
    for (const std::string& argument : options.engineArguments) {
        if (argument.starts_with("-changedir="))
            return argument.substr(11);
    }
    return options.programPath.parent_path();
}

} // namespace

GameRunResult RunGame(const GameRunOptions& options) {
    GameRunResult result;
    GameScript script;
    std::string error;
    if (!script.Parse(options.script, error)) {
        std::fprintf(stderr, "orvel: %s\n", error.c_str());
        result.exitCode = 2;
        return result;
    }
    using Platform::PlatformServices;
    const std::unique_ptr<PlatformServices> services =
        options.headless ? PlatformServices::CreateHeadless(&std::cerr) : PlatformServices::CreateSdl();
    if (!services) {
        std::fprintf(stderr, "orvel: no display\n");
        result.exitCode = 1;
        return result;
    }
    std::error_code folderError;
    std::filesystem::current_path(DataRoot(options), folderError);
    if (folderError)
        std::fprintf(stderr, "orvel: cannot enter the data folder: %s\n", folderError.message().c_str());

    std::vector<const char*> arguments;
    for (const std::string& argument : options.engineArguments)
        arguments.push_back(argument.c_str());
    AppEnvironment environment;
    environment.services = services.get();
    environment.commandLine = Platform::CommandLine::Join(arguments);
    environment.programPath = options.programPath;
    script.Prepare();
    {
        ScriptedGameApp app(std::move(environment), options, script);
        app.InitializeApplication();
        app.RunApplication();
        if (!options.screenshot.empty() && !SaveWindowScreenshot(services->GetWindow(), options.screenshot))
            result.exitCode = 1;
        if (app.ScriptStatus() == GameScript::Status::Failed || app.ExitCode() != 0)
            result.exitCode = 1;
    }
    result.stepTimes = script.StepTimes();
    return result;
}

} // namespace Orvel
