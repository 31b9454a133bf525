/*
 * Runs a text script against the game, step by step. Parse turns the text into a list of steps,
 * Prepare starts the clock and sets the holds, and repeated calls of Advance then work through the
 * list. Take tries one step and returns false while its condition is not met, so the same step is
 * tried again at the next call. A failure text, once set, ends the run for good.
 */
#include "game/app/GameScript.h"

#include <cstdlib>
#include <sstream>

#include "engine/widgets/WidgetManager.h"
#include "game/ProgramSupport.h"
#include "game/app/CBaseMenu.h"
#include "game/app/GameApp.h"
#include "game/app/LoadingProgress.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/WindowMessage.h"

namespace Orvel {

namespace {

bool NeedsArgument(const std::string& command) {
    return command != "release" && command != "quit";
}

bool IsKnown(const std::string& command) {
    for (const char* known :
         {"screen", "shown", "visible", "click", "hold", "bar", "release", "shot", "frames", "quit"}) {
        if (command == known)
            return true;
    }
    return false;
}

// Visible itself and every parent.
bool IsShown(const sObj& object) {
    for (const sObj* node = &object; node != nullptr; node = node->mParent) {
        if (!node->mVisible)
            return false;
    }
    return true;
}

} // namespace

bool GameScript::Parse(std::string_view text, std::string& error) {
    mSteps.clear();
    std::stringstream parts{std::string(text)};
    std::string part;
    while (std::getline(parts, part, ';')) {
        std::stringstream words(part);
        Step step;
        // Blank parts are skipped, so a doubled or closing semicolon does no harm.
        if (!(words >> step.command))
            continue;
        // The argument is the whole rest of the part, inner spaces included: "shot my file.png"
        // gives "my file.png". It stays empty when nothing follows the command.
        std::getline(words >> std::ws, step.argument);
        if (!IsKnown(step.command)) {
            error = "unknown script step \"" + step.command + "\"";
            return false;
        }
        if (NeedsArgument(step.command) && step.argument.empty()) {
            error = "script step \"" + step.command + "\" needs an argument";
            return false;
        }
        mSteps.push_back(std::move(step));
    }
    return true;
}

void GameScript::Prepare() {
    mStart = std::chrono::steady_clock::now();
    for (const Step& step : mSteps) {
        // Holds are set ahead of the run, wherever they stand in the script, which is why Take has
        // nothing left to do for them.
        if (step.command == "hold")
            HoldFirstLoadAt(std::strtof(step.argument.c_str(), nullptr));
    }
}

GameScript::Status GameScript::Advance(GameApp& app, Platform::Window& window) {
    if (!mFailure.empty())
        return Status::Failed;
    // One call carries out as many steps as are ready and returns at the first that must wait.
    while (mNext < mSteps.size()) {
        const Step& step = mSteps[mNext];
        if (!Take(step, app, window)) {
            // A failure set by Take ends the run at once instead of counting as waiting.
            if (!mFailure.empty())
                return Status::Failed;
            // Counts the unsuccessful calls for this step alone; it starts again at 0 with the
            // next one.
            if (++mWaited > kStepFrameLimit) {
                mFailure = "script step \"" + step.command + " " + step.argument + "\" waited too long";
                return Status::Failed;
            }
            return Status::Running;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mStart).count();
        mStepTimes.push_back(ms);
        Platform::Diagnostics::Log("script: " + step.command + " " + step.argument + " at " + std::to_string(ms) +
                                   " ms");
        mWaited = 0;
        ++mNext;
    }
    return Status::Done;
}

bool GameScript::Take(const Step& step, GameApp& app, Platform::Window& window) {
    const std::string& arg = step.argument;
    // Waits for the fade to end as well, whereas "shown" is content once the slot holds a screen.
    if (step.command == "screen")
        return app.GetScreen(static_cast<ScreenSlot>(std::atoi(arg.c_str()))) != nullptr && app.IsFaderIdle();
    if (step.command == "shown")
        return app.GetScreen(static_cast<ScreenSlot>(std::atoi(arg.c_str()))) != nullptr;
    if (step.command == "visible") {
        const sObj* object = FindOnTopScreen(app, arg);
        return object != nullptr && IsShown(*object);
    }
    if (step.command == "click") {
        const sObj* object = FindOnTopScreen(app, arg);
        if (object == nullptr || !IsShown(*object))
            return false;
        // The click goes to the object's centre, with the fractions cut off, as a move, a press
        // and a release.
        const std::intptr_t point = Platform::MakePointParam(static_cast<std::int32_t>(object->mCenter.x),
                                                             static_cast<std::int32_t>(object->mCenter.y));
        Platform::EventSource& events = app.Services().Events();
        events.Post({Platform::WM_MOUSEMOVE, 0, point});
        events.Post({Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, point});
        events.Post({Platform::WM_LBUTTONUP, 0, point});
        return true;
    }
    if (step.command == "hold")
        return true;
    if (step.command == "bar")
        return FirstLoadBar() >= std::strtof(arg.c_str(), nullptr);
    if (step.command == "release") {
        ReleaseFirstLoad();
        return true;
    }
    if (step.command == "shot") {
        if (!SaveWindowScreenshot(window, arg))
            mFailure = "the screenshot " + arg + " could not be saved";
        return mFailure.empty();
    }
    // The call that reaches the step counts as the first: "frames 3" sees mWaited at 0, 1 and 2
    // and passes on the third call. A count above kStepFrameLimit + 1 runs into the waiting limit
    // first.
    if (step.command == "frames")
        return mWaited + 1 >= std::atoi(arg.c_str());
    // A held first load is let go before the shutdown, so the loading thread can end.
    if (step.command == "quit") {
        ReleaseFirstLoad();
        app.ShutDownApplication();
        return true;
    }
    return false;
}

sObj* GameScript::FindOnTopScreen(GameApp& app, std::string_view name) {
    // The screen in front: the last screen child of the widget tree that is a game screen.
    CBaseMenu* top = nullptr;
    for (Widget* child : app.GetWidgetManager().mChildren) {
        if (auto* screen = dynamic_cast<CBaseMenu*>(child))
            top = screen;
    }
    // Null both when no such screen exists and when it has no object of that name; the steps
    // "visible" and "click" then keep waiting.
    return top == nullptr ? nullptr : top->Find(name);
}

} // namespace Orvel
