/*
 * Turns a script text into a list of steps and takes them in order while the game runs. Parse
 * fills the list, Prepare has to run before the first load begins, and Advance is then called once
 * per presented frame. Advance hands the current step to Take, which asks the wait, pointer, key
 * and control groups in turn. Input steps post window messages to the application's event source,
 * so the game receives them as it would real input. The position, the count of waited frames and
 * the failure text are shared by these methods, and a failure text, once set, ends the script for
 * good.
 */
#include "game/drivers/GameScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/widgets/WidgetManager.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/LoadingProgress.h"
#include "game/drivers/ProgramSupport.h"
#include "game/level/cGame.h"
#include "game/services/CBaseDialog.h"
#include "game/services/CBaseMenu.h"
#include "game/services/ScreenSlots.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/WindowMessage.h"

namespace Orvel {

namespace {

// The screen or dialog in front: the last game screen or dialog of the widget tree.
Widget* TopLayoutOwner(GameApp& app) {
    // The loop runs on after a match, so the last screen or dialog among the children wins; other
    // widgets are passed over. Null when there is neither.
    Widget* top = nullptr;
    for (Widget* child : app.GetWidgetManager().mChildren) {
        if (dynamic_cast<CBaseMenu*>(child) != nullptr || dynamic_cast<CBaseDialog*>(child) != nullptr)
            top = child;
    }
    return top;
}

// These commands share Play, and they also select the faster update rate in UpdatesPerStep and the
// undrawn frames in MayLeaveFrameUndrawn.
bool IsPlayStep(const std::string& command) {
    return command == "play" || command == "idle" || command == "fumble";
}

// The list names the exceptions, so a newly added command requires an argument until it is named
// here.
bool NeedsArgument(const std::string& command) {
    return command != "release" && command != "quit" && command != "enter" && command != "tutnext";
}

// Keep this list in step with the Take functions: Parse rejects a command that is absent here,
// while one listed here but handled by no group waits until the frame limit fails it.
bool IsKnown(const std::string& command) {
    for (const char* known : {"screen", "shown",   "visible", "click",   "hold", "bar",    "release",  "shot",
                              "frames", "quit",    "key",     "type",    "drag", "dialog", "nodialog", "enter",
                              "move",   "clickat", "go",      "tutnext", "play", "idle",   "fumble",   "hidden"}) {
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

// The virtual-key code of a key name; 0 for an unknown name.
std::uint8_t KeyCode(const std::string& name) {
    // Letter and digit keys have the code of their upper-case character, so "d" and "D" both give
    // 68. The casts matter because the character functions are undefined for negative char values.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[0])));
    // "F3" gives VK_F1 + 2. "F0" and "F13" fall through to the named keys and end as 0, and a lone
    // "F" has already been taken as the letter.
    if (name.size() >= 2 && name[0] == 'F') {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12)
            return static_cast<std::uint8_t>(Platform::VK_F1 + number - 1);
    }
    const std::pair<const char*, std::uint8_t> named[] = {{"RETURN", Platform::VK_RETURN},
                                                          {"ESCAPE", Platform::VK_ESCAPE},
                                                          {"UP", Platform::VK_UP},
                                                          {"DOWN", Platform::VK_DOWN}};
    for (const auto& [text, code] : named) {
        if (name == text)
            return code;
    }
    return 0;
}

// Key-downs of the modifiers, the key, and the key-ups in reverse; false for an unknown key.
bool PostKeys(Platform::EventSource& events, const std::string& spec) {
    std::vector<std::uint8_t> modifiers;
    std::string rest = spec;
    bool alt = false;
    // Each prefix is tried once, in the order ctrl, alt, shift. "ctrl+alt+D" leaves "D", but
    // "alt+ctrl+D" leaves "ctrl+D", which KeyCode does not know.
    for (const auto& [prefix, code] : {std::pair<std::string, std::uint8_t>{"ctrl+", Platform::VK_CONTROL},
                                       {"alt+", Platform::VK_MENU},
                                       {"shift+", Platform::VK_SHIFT}}) {
        if (rest.starts_with(prefix)) {
            modifiers.push_back(code);
            alt = alt || code == Platform::VK_MENU;
            rest = rest.substr(prefix.size());
        }
    }
    // The key is looked up before anything is posted, so an unknown name cannot leave a modifier
    // held down.
    const std::uint8_t key = KeyCode(rest);
    if (key == 0)
        return false;
    // Windows reports keys pressed together with Alt as system keys. With Alt in the spec, every
    // message posted below is of the system kind, those of Ctrl and Shift included.
    const std::uint32_t down = alt ? Platform::WM_SYSKEYDOWN : Platform::WM_KEYDOWN;
    const std::uint32_t up = alt ? Platform::WM_SYSKEYUP : Platform::WM_KEYUP;
    for (const std::uint8_t modifier : modifiers)
        events.Post({modifier == Platform::VK_MENU ? Platform::WM_SYSKEYDOWN : down, modifier, 0});
    events.Post({down, key, 0});
    events.Post({up, key, 0});
    // Releasing in reverse keeps the presses nested: "ctrl+shift+D" posts Ctrl, Shift and D down,
    // then D, Shift and Ctrl up.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        events.Post({*it == Platform::VK_MENU ? Platform::WM_SYSKEYUP : up, *it, 0});
    return true;
}

} // namespace

// Splits at ';' and then at the first blanks: "screen 2; click btnOK" becomes two steps. An
// argument therefore cannot contain a semicolon. On an error the steps read before the bad one
// stay in the list, so the caller must heed the result.
bool GameScript::Parse(std::string_view text, std::string& error) {
    mSteps.clear();
    std::stringstream parts{std::string(text)};
    std::string part;
    while (std::getline(parts, part, ';')) {
        std::stringstream words(part);
        Step step;
        // A piece without a word, as after a closing ';', is skipped and is no error.
        if (!(words >> step.command))
            continue;
        // Only the blanks before the argument are dropped. Inner and trailing ones belong to it,
        // so "type a b" types the blank too.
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

// The hold point has to be set here because taking the "hold" step later does nothing. Step times
// also count from this call.
void GameScript::Prepare() {
    mStart = std::chrono::steady_clock::now();
    for (const Step& step : mSteps) {
        if (step.command == "hold")
            HoldFirstLoadAt(std::strtof(step.argument.c_str(), nullptr));
    }
}

// Several steps may be taken in one call: the loop stops only at a step that has to wait or fails.
// An empty script is Done at the first call.
GameScript::Status GameScript::Advance(GameApp& app, Platform::Window& window) {
    if (!mFailure.empty())
        return Status::Failed;
    while (mNext < mSteps.size()) {
        const Step& step = mSteps[mNext];
        if (!Take(step, app, window)) {
            // Take answers false both for "not yet" and for "failed"; only the failure text tells
            // them apart.
            if (!mFailure.empty())
                return Status::Failed;
            // Counts the frames on which the current step was not taken; the 6001st fails the
            // script. Play sets the count back while the level's clock moves.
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
        // Besides giving the next step its full limit, this is the start value from which "frames"
        // counts.
        mWaited = 0;
        ++mNext;
    }
    return Status::Done;
}

// The conditions test whether an optional holds an answer, not what the answer is. A wait that is
// not met yet returns false here and never reaches the later groups.
bool GameScript::Take(const Step& step, GameApp& app, Platform::Window& window) {
    if (const std::optional<bool> met = TakeWait(step, app))
        return *met;
    if (const std::optional<bool> posted = TakePointer(step, app))
        return *posted;
    if (const std::optional<bool> posted = TakeKeys(step, app))
        return *posted;
    return TakeControl(step, app, window);
}

// The steps that wait for the game to reach a state; nothing for any other step.
std::optional<bool> GameScript::TakeWait(const Step& step, GameApp& app) const {
    const std::string& arg = step.argument;
    // A number that cannot be read counts as 0, here and in the other steps that use atoi, so the
    // step would wait for slot 0.
    if (step.command == "screen")
        return app.GetScreen(static_cast<ScreenSlot>(std::atoi(arg.c_str()))) != nullptr && app.IsFaderIdle();
    if (step.command == "shown")
        return app.GetScreen(static_cast<ScreenSlot>(std::atoi(arg.c_str()))) != nullptr;
    // An object inside a hidden parent does not count as visible, and while the dialog in front
    // fades nothing is found, so the step waits on.
    if (step.command == "visible") {
        const sObj* object = FindOnTopScreen(app, arg);
        return object != nullptr && IsShown(*object);
    }
    if (step.command == "dialog") {
        // Being open is not enough: another screen or dialog may lie in front, or the fade may
        // still run, and then FindOnTopScreen would not reach this dialog's objects.
        const auto* dialog = dynamic_cast<const CBaseDialog*>(app.FindDialog(std::atoi(arg.c_str())));
        return dialog != nullptr && TopLayoutOwner(app) == dialog && !dialog->Fader().IsRunning();
    }
    if (step.command == "nodialog")
        return app.FindDialog(std::atoi(arg.c_str())) == nullptr;
    if (step.command == "bar")
        return FirstLoadBar() >= std::strtof(arg.c_str(), nullptr);
    // The frame on which the step is first asked counts: "frames 3" sees mWaited at 0, 1 and 2 and
    // is taken on the third frame. Above 6001 the frame limit strikes first.
    if (step.command == "frames")
        return mWaited + 1 >= std::atoi(arg.c_str());
    return std::nullopt;
}

// The mouse steps: clicks and drags on named objects or at points.
std::optional<bool> GameScript::TakePointer(const Step& step, GameApp& app) {
    const std::string& arg = step.argument;
    if (step.command == "click") {
        const sObj* object = FindOnTopScreen(app, arg);
        if (object == nullptr || !IsShown(*object))
            return false;
        // Equal start and end points make PostDrag post a plain click. The centre is in logical
        // units; PostDrag converts it.
        const auto x = static_cast<std::int32_t>(object->mCenter.x);
        const auto y = static_cast<std::int32_t>(object->mCenter.y);
        PostDrag(app, x, y, x, y);
        return true;
    }
    if (step.command == "drag")
        return TakeDrag(arg, app);
    // Advance does not get here with a failure already set, so an empty failure text means that
    // this step succeeded.
    if (step.command == "move" || step.command == "clickat") {
        if (!PostMouse(app, arg, step.command == "clickat"))
            mFailure = "the point " + arg + " is not X,Y";
        return mFailure.empty();
    }
    if (step.command == "tutnext") {
        const std::optional<IntPoint> next = LevelAutoPlayer::TutorialNextButton();
        if (next)
            PostMouseAt(app, *next, true);
        return next.has_value();
    }
    return std::nullopt;
}

// "drag NAME FRACTION": from the object's centre to that fraction of its width.
bool GameScript::TakeDrag(const std::string& arg, GameApp& app) {
    // The name ends at the first blank, unlike in "click", which takes the whole argument as the
    // name. A malformed argument fails at once, while a missing or hidden object is waited for.
    std::stringstream words(arg);
    std::string name;
    float fraction = 0.0f;
    if (!(words >> name >> fraction)) {
        mFailure = "script step \"drag " + arg + "\" needs a name and a fraction";
        return false;
    }
    const sObj* object = FindOnTopScreen(app, name);
    if (object == nullptr || !IsShown(*object))
        return false;
    const auto& corners = object->mQuad.corners;
    // Corners 0 and 1 span the width: with x at 100 and 300, a fraction of 0.25 ends the drag at
    // 150, having started at the centre, 200. The fraction is not clamped.
    const auto x = static_cast<std::int32_t>(corners[0].x + (corners[1].x - corners[0].x) * fraction);
    PostDrag(app, static_cast<std::int32_t>(object->mCenter.x), static_cast<std::int32_t>(object->mCenter.y), x,
             static_cast<std::int32_t>(object->mCenter.y));
    return true;
}

// No step of this group waits: each posts its messages on the frame it is reached, or fails the
// script for an unknown key.
std::optional<bool> GameScript::TakeKeys(const Step& step, GameApp& app) {
    const std::string& arg = step.argument;
    if (step.command == "enter") {
        // What the keyboard delivers for Enter: the key and its character.
        Platform::EventSource& events = app.Services().Events();
        events.Post({Platform::WM_KEYDOWN, Platform::VK_RETURN, 0});
        events.Post({Platform::WM_CHAR, 13, 0});
        events.Post({Platform::WM_KEYUP, Platform::VK_RETURN, 0});
        return true;
    }
    if (step.command == "key") {
        if (!PostKeys(app.Services().Events(), arg))
            mFailure = "unknown key \"" + arg + "\"";
        return mFailure.empty();
    }
    if (step.command == "type") {
        // One character message per byte, without key-downs. The cast keeps bytes above 127 from
        // turning into huge values through sign extension.
        for (const char c : arg)
            app.Services().Events().Post({Platform::WM_CHAR, static_cast<std::uint8_t>(c), 0});
        return true;
    }
    return std::nullopt;
}

// The steps that act on the program itself: screens, the first load, screenshots, play, quit.
bool GameScript::TakeControl(const Step& step, GameApp& app, Platform::Window& window) {
    const std::string& arg = step.argument;
    // A switch waits for a running fade to end. The slot it leaves is -1 when the front screen
    // lies in no slot.
    if (step.command == "go") {
        if (!app.IsFaderIdle())
            return false;
        app.SwitchTo(std::atoi(arg.c_str()), TopScreenSlot(app));
        return true;
    }
    // Prepare has already set the stop, so the step only lets the script move on.
    if (step.command == "hold")
        return true;
    if (step.command == "release") {
        ReleaseFirstLoad();
        return true;
    }
    // A name that is not found passes, and nothing is found while a dialog fades in. Put a
    // "dialog" step first when the check concerns a dialog's object.
    if (step.command == "hidden") {
        if (const sObj* object = FindOnTopScreen(app, arg); object != nullptr && IsShown(*object))
            mFailure = "the object " + arg + " is shown";
        return mFailure.empty();
    }
    if (step.command == "shot") {
        if (!SaveWindowScreenshot(window, arg))
            mFailure = "the screenshot " + arg + " could not be saved";
        return mFailure.empty();
    }
    if (IsPlayStep(step.command)) {
        // Set on every frame because the three commands share one player: a "play" after "fumble"
        // or "idle" must undo their settings.
        mPlayer.SetWishClicks(step.command != "idle");
        mPlayer.SetEveryGameLost(step.command == "fumble");
        return Play(step, app);
    }
    if (step.command == "quit") {
        // A load stopped by "hold" has to be let go before the shutdown is asked for.
        ReleaseFirstLoad();
        app.ShutDownApplication();
        return true;
    }
    return false;
}

// Looks at the whole script, not at the current position, so the answer stays the same after the
// step was taken.
bool GameScript::HoldsFirstLoad() const {
    return std::ranges::any_of(mSteps, [](const Step& step) { return step.command == "hold"; });
}

std::int32_t GameScript::UpdatesPerStep(const bool headless) const {
    if (mNext < mSteps.size() && IsPlayStep(mSteps[mNext].command))
        return kPlayUpdatesPerStep;
    return headless ? kScreenUpdatesPerStep : 1;
}

// Has to agree with Play: wherever Play could end the step or has no level, the frame must be
// drawn. For "play 90" that means from a level clock of 90000 on.
bool GameScript::MayLeaveFrameUndrawn(GameApp& app) const {
    if (mNext >= mSteps.size() || !IsPlayStep(mSteps[mNext].command) || app.FindDialog(kDialogLevelUp) != nullptr)
        return false;
    const cGame* level = LevelAutoPlayer::FindLevel(app);
    if (level == nullptr)
        return false;
    const std::uint32_t limit = PlayLimit(mSteps[mNext]);
    return (limit == 0 || level->GetClock() < limit) && mPlayer.HasNothingToDo(*level);
}

std::uint32_t GameScript::PlayLimit(const Step& step) {
    // Negative or unreadable seconds become 0, which means no limit. The clamp must come before
    // the cast, which would turn -5 into a huge limit.
    return static_cast<std::uint32_t>(std::max(std::atoi(step.argument.c_str()), 0)) * 1000;
}

// The end is checked before any input is chosen, so the action of one frame can end the step on a
// later frame at the earliest. Without a level the step waits, and those frames count toward the
// limit.
bool GameScript::Play(const Step& step, GameApp& app) {
    if (app.FindDialog(kDialogLevelUp) != nullptr)
        return true;
    const cGame* level = LevelAutoPlayer::FindLevel(app);
    if (level == nullptr)
        return false;
    const std::uint32_t limit = PlayLimit(step);
    if (limit > 0 && level->GetClock() >= limit)
        return true;
    // The guests inside may stay past closing time, but not for a second day.
    if (level->GetClock() / 2 > level->GetTimeLimit()) {
        // With a time limit of 300000 this is reached once the clock is past about 600000.
        mFailure = "the level did not end by twice its time limit";
        return false;
    }
    // Only frames in which the level stands still count toward the step's limit.
    if (level->GetClock() != mPlayClock) {
        // Advance adds one after this returns false, so the count stays at 1 as long as the clock
        // moves between frames.
        mPlayClock = level->GetClock();
        mWaited = 0;
    }
    if (const std::optional<LevelAutoPlayer::Action> action = mPlayer.Next(app))
        PostMouseAt(app, action->at, action->click);
    return false;
}

// Dialogs are left out, unlike in TopLayoutOwner, so that a screen is still found beneath an open
// dialog.
std::int32_t GameScript::TopScreenSlot(GameApp& app) {
    const Widget* top = nullptr;
    for (Widget* child : app.GetWidgetManager().mChildren) {
        if (dynamic_cast<CBaseMenu*>(child) != nullptr)
            top = child;
    }
    for (std::int32_t slot = 0; slot < kScreenSlotCount; ++slot) {
        if (top != nullptr && app.GetScreen(static_cast<ScreenSlot>(slot)) == top)
            return slot;
    }
    return -1;
}

bool GameScript::PostMouse(GameApp& app, std::string_view argument, bool click) {
    const std::size_t comma = argument.find(',');
    if (comma == std::string_view::npos)
        return false;
    // The copies give strtol the terminating zero that a string_view does not promise.
    const std::string xText(argument.substr(0, comma));
    const std::string yText(argument.substr(comma + 1));
    char* end = nullptr;
    const long x = std::strtol(xText.c_str(), &end, 10);
    // Each half must be a number to its very end: "120,45" and "120, 45" pass, while "120,",
    // "120,45px" and a blank after either number are refused.
    if (end == xText.c_str() || *end != '\0')
        return false;
    const long y = std::strtol(yText.c_str(), &end, 10);
    if (end == yText.c_str() || *end != '\0')
        return false;
    PostMouseAt(app, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, click);
    return true;
}

void GameScript::PostMouseAt(GameApp& app, IntPoint point, bool click) {
    const IntPoint at = app.GetWidgetManager().WindowPointOf(point.mX, point.mY);
    const std::intptr_t param = Platform::MakePointParam(at.mX, at.mY);
    Platform::EventSource& events = app.Services().Events();
    // The move comes first so that the pointer is at the point before the button goes down. The
    // button-up carries no button flag, as the button is no longer held.
    events.Post({Platform::WM_MOUSEMOVE, 0, param});
    if (click) {
        events.Post({Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, param});
        events.Post({Platform::WM_LBUTTONUP, 0, param});
    }
}

sObj* GameScript::FindOnTopScreen(GameApp& app, std::string_view name) {
    // A fading dialog yields null and not an object of the screen behind it, because only the
    // front owner is searched. Screens are searched even during a fade.
    Widget* top = TopLayoutOwner(app);
    if (auto* screen = dynamic_cast<CBaseMenu*>(top))
        return screen->Find(name);
    // A dialog takes clicks only once it has fully appeared.
    if (auto* dialog = dynamic_cast<CBaseDialog*>(top); dialog != nullptr && !dialog->Fader().IsRunning())
        return dialog->Find(name);
    return nullptr;
}

void GameScript::PostDrag(GameApp& app, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // Posted messages carry client-area points: logical points go through the window's scaling.
    const auto param = [&app](std::int32_t x, std::int32_t y) {
        const IntPoint at = app.GetWidgetManager().WindowPointOf(x, y);
        return Platform::MakePointParam(at.mX, at.mY);
    };
    Platform::EventSource& events = app.Services().Events();
    events.Post({Platform::WM_MOUSEMOVE, 0, param(x0, y0)});
    events.Post({Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, param(x0, y0)});
    // A click has no second point and skips this move; a drag needs it, with the button flag set,
    // so that the game sees the pointer travel before the release.
    if (x1 != x0 || y1 != y0)
        events.Post({Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, param(x1, y1)});
    events.Post({Platform::WM_LBUTTONUP, 0, param(x1, y1)});
}

} // namespace Orvel
