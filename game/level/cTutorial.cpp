/*
 * Runs one tutorial step at a time out of chains loaded from ini files. Game events enter through
 * TriggerTutorial and Trigger: with nothing shown the first accepting step appears, otherwise the
 * event can only advance the shown one. The mouse methods work on the last position from
 * MouseMove, and a click on the message's button is turned into an event by the next Update. The
 * current profile supplies the tips switch and is handed to steps to record what was shown.
 */
#include "game/level/cTutorial.h"

#include "engine/files/PakInterface.h"
#include "engine/graphics/Graphics.h"
#include "game/services/sProfile.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"
#include "platform/Diagnostics.h"
#include "platform/PathResolver.h"

#include <utility>

namespace Orvel {

cTutorial gTutorial;
std::uint8_t gTutorialPause = 0;

namespace {

constexpr std::int32_t kNextButtonEvent = 0;

} // namespace

cTutorial::cTutorial() = default;
cTutorial::~cTutorial() = default;

void cTutorial::LoadSteps(std::string_view folder) {
    LoadSteps(folder, cTutorialImages::FromGameData(gGameData));
}

void cTutorial::LoadSteps(std::string_view folder, const cTutorialImages& images) {
    Clear();
    mImages = images;
    const std::string base(folder);
    // The folder search lists names in order, so the steps' order does not depend on the disk.
    for (const Platform::FolderEntry& entry : PakRealFileResolver().Find(base + "*.ini")) {
        if (entry.isFolder)
            continue;
        auto step = std::make_unique<cTutorialStep>(*this);
        step->Load(base + entry.name, mImages);
        mSteps.push_back(std::move(step));
    }
    // Linking waits until all steps are loaded, since a chain may name a step whose file sorts
    // later.
    LinkChains();
}

// The links between steps stay valid because only the owning pointers move, but each step still
// refers to the tutorial that loaded it and must be pointed at this one.
void cTutorial::TakeSteps(cTutorial& loaded) {
    Clear();
    mSteps = std::move(loaded.mSteps);
    mImages = loaded.mImages;
    for (const auto& step : mSteps)
        step->SetManager(*this);
    loaded.Clear();
}

void cTutorial::Clear() {
    mSteps.clear();
    mShown = nullptr;
    mPause = 0;
    mRetrigger = 0;
    mRefusedAt = -1;
}

void cTutorial::LinkChains() {
    for (const auto& step : mSteps) {
        cTutorialStep* next = FindStep(step->mAuto);
        if (next == nullptr)
            continue;
        // A misspelt name reads as "pre_intro", so chains can name themselves round.
        if (LeadsTo(next, step.get())) {
            Platform::Diagnostics::Log("tutorial: the chain of step \"" + step->mName + "\" would loop through \"" +
                                       next->mName + "\"; it ends there");
            continue;
        }
        step->mNextStep = next;
        next->mPreviousStep = step.get();
    }
}

// The count stops the walk after at most one more visit than there are steps, even on a ring. With
// A already linked to B, B naming A finds B from A, so that link is refused; a step naming itself
// is refused the same way.
bool cTutorial::LeadsTo(const cTutorialStep* from, const cTutorialStep* to) const {
    std::size_t walked = 0;
    for (const cTutorialStep* step = from; step != nullptr && walked <= mSteps.size();
         step = step->mNextStep, ++walked) {
        if (step == to)
            return true;
    }
    return false;
}

cTutorialStep* cTutorial::FindStep(std::int32_t index) const {
    for (const auto& step : mSteps) {
        if (step->mIndex == index)
            return step.get();
    }
    return nullptr;
}

// Null hides the tutorial. The pause is only raised here, so Trigger lowers it before moving on.
void cTutorial::Show(cTutorialStep* step) {
    mShown = step;
    mRefusedAt = -1;
    if (step != nullptr && step->HasFlag(cTutorialStep::kPause))
        mPause = 1;
}

void cTutorial::Trigger(const cTutorialEvent& event) {
    sProfile* profile = CurrentProfile();
    if (mShown != nullptr) {
        cTutorialStep* next = nullptr;
        if (!mShown->Advances(event, next))
            return;
        cTutorialStep* step = mShown;
        if (step->HasFlag(cTutorialStep::kPause))
            mPause = 0;
        step->SetShownIfLast(profile);
        // With tips off or no profile the chain ends here: the step's successor is not shown.
        if (profile == nullptr || profile->mTips == 0) {
            step->SetChainShown(profile);
            mShown = nullptr;
            mPause = 0;
            gTutorialPause = 0;
            return;
        }
        mShown = nullptr;
        Show(next);
        return;
    }
    if (profile == nullptr)
        return;
    for (const auto& step : mSteps) {
        if (step->Accepts(event, *profile)) {
            Show(step.get());
            return;
        }
    }
}

std::uint8_t cTutorial::Update() {
    mTimer += 10;
    if (mRetrigger != 0) {
        // Cleared before the call, and sent from here so that the step changes during an update
        // and not inside mouse handling.
        mRetrigger = 0;
        Trigger(cTutorialEvent{kNextButtonEvent});
    }
    return mPause;
}

void cTutorial::Draw(Graphics& g, const Arrows arrows, std::span<const Rect> keepClear) const {
    if (mShown == nullptr)
        return;
    const sProfile* profile = CurrentProfile();
    const std::uint8_t tips = profile != nullptr ? profile->mTips : 0;
    if (arrows == Arrows::Drawn)
        mShown->Draw(g, mImages, mTimer, tips, keepClear);
    else
        mShown->mMessage.Draw(g, mImages, mTimer, tips);
    if (ShowsNextFirst())
        mShown->mMessage.DrawNextFirst(g, mImages, mTimer - mRefusedAt, kNextFirstTime);
}

bool cTutorial::ShowsOverMinigame() const {
    return mShown != nullptr && mShown->IsMinigameStep();
}

void cTutorial::DrawOverMinigame(Graphics& g) const {
    if (ShowsOverMinigame())
        Draw(g);
}

// mShown must not be null. A "next" step claims the whole screen, other steps just the skip box.
bool cTutorial::TakesPoint() const {
    return mShown->mMessage.InSkipBox(mMouseX, mMouseY) || mShown->HasFlag(cTutorialStep::kNext);
}

// The position is kept even with no step shown, because MouseDown and MouseUp get no coordinates
// of their own.
bool cTutorial::MouseMove(std::int32_t x, std::int32_t y) {
    mMouseX = x;
    mMouseY = y;
    if (mShown == nullptr)
        return false;
    cTutorialMessage& message = mShown->mMessage;
    if (message.mButtonShown)
        message.mButtonHover = message.OnButton(x, y);
    return TakesPoint();
}

// The skip box is tested first and flips the profile's tips without hiding the step.
bool cTutorial::MouseDown() {
    if (mShown == nullptr)
        return false;
    cTutorialMessage& message = mShown->mMessage;
    if (message.InSkipBox(mMouseX, mMouseY)) {
        if (sProfile* profile = CurrentProfile())
            profile->mTips = profile->mTips != 0 ? 0 : 1;
        return true;
    }
    if (message.OnButton(mMouseX, mMouseY)) {
        message.mButtonPressed = true;
        return true;
    }
    if (mShown->HasFlag(cTutorialStep::kNext))
        mRefusedAt = mTimer;
    return TakesPoint();
}

// A press refused at 5000 shows the hint up to timer 6990; at 7000 it is gone.
bool cTutorial::ShowsNextFirst() const {
    return mShown != nullptr && mRefusedAt >= 0 && mTimer - mRefusedAt < kNextFirstTime;
}

bool cTutorial::MouseUp() {
    if (mShown == nullptr)
        return false;
    cTutorialMessage& message = mShown->mMessage;
    if (message.InSkipBox(mMouseX, mMouseY))
        return true;
    message.mButtonPressed = false;
    if (message.OnButton(mMouseX, mMouseY))
        mRetrigger = 1;
    return TakesPoint();
}

void cTutorial::CloseStep() {
    if (mShown == nullptr)
        return;
    gTutorialPause = 0;
    mPause = 0;
    mShown->SetChainShown(CurrentProfile());
    mShown = nullptr;
}

// The steps stay loaded, unlike after Clear.
void cTutorial::Reset() {
    mPause = 0;
    mShown = nullptr;
    gTutorialPause = 0;
}

// This overload carries no menu target; the one below carries no wish.
void TriggerTutorial(std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3, const cAction* wish) {
    gTutorial.Trigger(cTutorialEvent{code, p1, p2, p3, wish, nullptr});
}

void TriggerTutorial(std::int32_t code, std::int32_t p1, std::int32_t p2, cTutorialMenuTarget* menu) {
    gTutorial.Trigger(cTutorialEvent{code, p1, p2, 0, nullptr, menu});
}

} // namespace Orvel
