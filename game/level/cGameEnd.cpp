/*
 * Queues the messages of a level, shows them one at a time on flying caption lines and then opens
 * the dialog or mini-game some of them lead to. Posting only adds to mMessages;
 * UpdateLevelMessages has to be called repeatedly, since one call starts a message and later calls
 * wait for its captions and finish it. While a message runs, mCurrentMessage holds a copy and the
 * entry itself stays in the queue. The trophy checks feed the same queue from the combo record and
 * the profile's counters. The rest changes score and time limit and hands the result to the
 * profile, which may be absent.
 */
#include "engine/fonts/ImageFont.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/TextTable.h"
#include "game/objects/cCaptionMotion.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/services/sProfile.h"
#include "game/world/Profiles.h"

#include <algorithm>

namespace Orvel {

namespace {

// Indexes into sProfile::mCounters. Changing a number makes the trophy checks read, or the
// customer reports raise, a different slot of the profile.
constexpr std::int32_t kCounterBlender = 0;
constexpr std::int32_t kCounterFishtank = 1;
constexpr std::int32_t kCounterShashlik = 2;
constexpr std::int32_t kCounterTea = 3;
constexpr std::int32_t kCounterVeryHappy = 4;
constexpr std::int32_t kCounterServed = 5;

// Both bounds must be reached: episode 3 with level 9 counts, episode 2 with level 9 does not.
bool IsAtLastLevel(const sProfile& p) {
    return p.mEpisode >= 3 && p.mLevel >= 9;
}

cCaptionMotion LineMotion(std::int32_t flags, std::int32_t letterDelay, std::int32_t duration, float scale) {
    cCaptionMotion motion;
    motion.flags = flags;
    motion.letterDelay = letterDelay;
    motion.duration = duration;
    motion.scaleAmplitude = scale;
    return motion;
}

} // namespace

// An entry with the same kind and parameter is not queued twice, so two goals lost in one tick
// give one message. Trophies share a kind but differ in parameter, so several can wait together.
void cGame::PostLevelMessage(std::int32_t kind, std::int32_t parameter) {
    const bool listed = std::any_of(mMessages.begin(), mMessages.end(),
                                    [&](const cLevelMessage& m) { return m.kind == kind && m.parameter == parameter; });
    if (!listed)
        mMessages.push_back({kind, parameter});
}

// The lowest kind wins, and the strict comparison keeps the earliest entry among equals;
// EndCurrentMessage relies on that. The pointer goes into mMessages and is invalid once the vector
// changes, hence the copy in UpdateLevelMessages. An empty queue gives null.
const cLevelMessage* cGame::PickLevelMessage() const {
    const cLevelMessage* best = nullptr;
    for (const cLevelMessage& m : mMessages)
        if (best == nullptr || m.kind < best->kind)
            best = &m;
    return best;
}

void cGame::CheckTrophies() {
    sProfile* p = Profile();
    if (p == nullptr)
        return;
    // Each pair is a condition and the trophy number it earns. The conditions are independent: a
    // longest combo of 5 earns both 8 and 5. A repeated call adds nothing while the trophy is
    // still queued; after that only HasTrophy stops a new post.
    const std::pair<bool, std::int32_t> checks[] = {{mCombo.longest >= 3, 8},
                                                    {mCombo.longest >= 5, 5},
                                                    {p->mCounters[kCounterVeryHappy] >= 100, 7},
                                                    {p->mCounters[kCounterServed] >= 500, 11},
                                                    {p->mCounters[kCounterTea] >= 50, 10},
                                                    {p->mCounters[kCounterFishtank] >= 50, 4},
                                                    {p->mCounters[kCounterBlender] >= 50, 3},
                                                    {p->mCounters[kCounterShashlik] >= 50, 9}};
    for (const auto& [earned, trophy] : checks)
        if (earned && p->HasTrophy(trophy) == 0)
            PostLevelMessage(cLevelMessage::kTrophy, trophy);
}

bool cGame::ShowsMessage() const {
    return std::any_of(mMessageCaptions.begin(), mMessageCaptions.end(),
                       [](const cLetterCaption& caption) { return !caption.IsIdle() && caption.IsShown(); });
}

// Texts, fonts and heights belong together by index, one set per caption, so mMessageCaptions may
// not hold more than three. The hold time is the same for all lines.
void cGame::ShowMessageLines(const std::array<std::u16string, 3>& texts, const std::array<Font*, 3>& fonts,
                             const std::array<float, 3>& ys, std::int32_t hold, bool bouncing) {
    cCaptionMotion in = LineMotion(10, 40, 300, -1.0f);
    // Without bouncing the lines leave with the same motion they came in with.
    cCaptionMotion out = in;
    if (bouncing) {
        in = LineMotion(14, 40, 400, 15.0f);
        in.bounceAmplitude = 0.25f;
        in.bounceTime = 150;
        out = LineMotion(8, 0, 500, 0.0f);
    }
    for (std::size_t i = 0; i < mMessageCaptions.size(); ++i) {
        cLetterCaption& caption = mMessageCaptions[i];
        auto* font = dynamic_cast<ImageFont*>(fonts[i]);
        // Captions are reused from message to message, so an unused line must be cleared or the
        // previous text would stay. A font that is not an ImageFont is treated like an empty text.
        if (texts[i].empty() || font == nullptr) {
            caption.Clear();
            continue;
        }
        caption.SetText(texts[i], *font, kGameScreenSize.x / 2.0f, ys[i], hold, in, out);
        caption.StartFlyIn();
    }
}

void cGame::StartMessage(const cLevelMessage& message) {
    const sProfile* p = Profile();
    const bool last = p != nullptr && IsAtLastLevel(*p);
    const std::array<Font*, 3> stage{FONT_STAGE, FONT_STAGE, FONT_STAGE};
    const std::array<float, 3> rows{250.0f, 350.0f, 450.0f};
    // Builds three text keys from one prefix: "txtMsgMain" reads txtMsgMain0, txtMsgMain1 and
    // txtMsgMain2.
    auto lines = [&](const std::string& prefix, std::int32_t hold, bool bouncing) {
        ShowMessageLines({GetText(prefix + "0"), GetText(prefix + "1"), GetText(prefix + "2")}, stage, rows, hold,
                         bouncing);
    };
    // The middle text is optional. With it the lines stand at 250, 350 and 420; without it the
    // last text moves up to the second caption and the two lines stand at 280 and 350. The last
    // text keeps the gold font either way.
    auto ending = [&](const std::string& first, const std::string& middle, const std::string& last1) {
        const std::u16string between = GetText(middle);
        if (!between.empty())
            ShowMessageLines({GetText(first), between, GetText(last1)}, {FONT_STAGE, FONT_STAGE, FONT_GOLD_BOLD},
                             {250.0f, 350.0f, 420.0f}, 5000, true);
        else
            ShowMessageLines({GetText(first), GetText(last1), u""}, {FONT_STAGE, FONT_GOLD_BOLD, FONT_STAGE},
                             {280.0f, 350.0f, 0.0f}, 5000, true);
    };
    switch (message.kind) {
        case cLevelMessage::kTrophy:
            ShowMessageLines({GetText("txtMsgTrophy0"), GetText("txtTrophy" + std::to_string(message.parameter)), u""},
                             {FONT_STAGE, FONT_GOLD_BOLD, FONT_STAGE}, {280.0f, 350.0f, 0.0f}, 5000, true);
            break;
        case cLevelMessage::kMain:
            lines("txtMsgMain", 1500, false);
            break;
        case cLevelMessage::kMaster:
            lines("txtMsgMaster", 1500, false);
            break;
        case cLevelMessage::kExpert:
            if (last)
                ending("txtMsgWin0", "txtMsgWin01", "txtMsgWin1");
            else
                lines("txtMsgExpert", 2000, true);
            break;
        case cLevelMessage::kComplete:
            if (last)
                ending("txtMsgWin0", "txtMsgWin01", "txtMsgWin1");
            else
                ending("txtMsgComplete0", "txtMsgComplete001", "txtMsgComplete1");
            break;
        // Takes kLoose and any kind without a case of its own.
        default:
            lines("txtMsgLoose", 2000, true);
            break;
    }
}

// Looks for the kind alone. That finds the right entry even with several trophies queued, because
// the pick took the first of its kind and new posts go to the back. Needs mCurrentMessage to be
// set.
void cGame::EndCurrentMessage() {
    const auto found = std::find_if(mMessages.begin(), mMessages.end(),
                                    [&](const cLevelMessage& m) { return m.kind == mCurrentMessage->kind; });
    if (found != mMessages.end())
        mMessages.erase(found);
    mCurrentMessage.reset();
}

void cGame::UpdateLevelMessages() {
    if (!mCurrentMessage) {
        // An open mini-game holds back the start of a message, but not one that is already
        // running.
        if (mMiniGameOpen)
            return;
        if (const cLevelMessage* next = PickLevelMessage()) {
            mCurrentMessage = *next;
            StartMessage(*next);
        }
        return;
    }
    // All captions must be gone, including those cleared for a message with fewer lines.
    const bool gone = std::all_of(mMessageCaptions.begin(), mMessageCaptions.end(),
                                  [](const cLetterCaption& c) { return c.IsGone(); });
    switch (mCurrentMessage->kind) {
        case cLevelMessage::kTrophy:
            if (!gone)
                return;
            // The pause is set even without mDialogs. The parameter is read here because
            // EndCurrentMessage below resets mCurrentMessage.
            mDialogPause = true;
            if (mDialogs != nullptr)
                mDialogs->OpenTrophy(mCurrentMessage->parameter);
            DropHover();
            break;
        case cLevelMessage::kExpert:
            if (!gone)
                return;
            // The cafe closes with the money game; a level without one goes to the result at once.
            if (mActions.billWithMoney != nullptr) {
                mMinigameQueue.push_back({mActions.billWithMoney->minigame, nullptr});
                mLevelEndMoney = true;
            } else {
                mDialogPause = true;
                if (mDialogs != nullptr)
                    mDialogs->OpenLevelUp(true);
            }
            DropHover();
            break;
        case cLevelMessage::kComplete:
            // The one message a click can cut short; the others wait for their captions.
            if (!gone && !mClickedThisTick)
                return;
            mDialogPause = true;
            if (mDialogs != nullptr)
                mDialogs->OpenLevelUp(false);
            DropHover();
            break;
        default:
            if (!gone)
                return;
            break;
    }
    // Reached only when the message is done, as the waiting cases return above. The next message
    // starts with a later call.
    EndCurrentMessage();
}

void cGame::AddTimeBonus(std::int32_t scoreBonus, std::int32_t extraMs) {
    mScore += scoreBonus;
    // The clamp keeps a negative extraMs from shortening the limit: -500 adds 0. The score bonus
    // is not clamped and may lower the score.
    mTimeLimit += static_cast<std::uint32_t>(std::max(extraMs, 0));
    Unsettle();
}

void cGame::SetTimeLimit(std::uint32_t limit) {
    mTimeLimit = limit;
    Unsettle();
}

// Hands over the grade that OnGoalCompleted has built up. Without a profile nothing is stored and
// the result is false.
bool cGame::CommitLevelResult() {
    sProfile* p = Profile();
    return p != nullptr && p->CommitLevelResult(mGoalGrade, mScore);
}

// Profile counters the customers raise.
void cGame::ReportServedCustomer(std::int32_t kindIndex, std::int32_t grade, std::int32_t mood, FloatPoint position) {
    // The goals count with or without a profile; only the lasting counter needs one.
    CountKindGoals(kindIndex, grade, mood, position);
    if (sProfile* p = Profile())
        ++p->mCounters[kCounterServed];
}

// Counted twice on purpose of scope: mStats is what the goals are ticked with, the profile counter
// is what the trophy check compares with 100.
void cGame::CountVeryHappyCustomer() {
    ++mStats.veryHappyLeaves;
    if (sProfile* p = Profile())
        ++p->mCounters[kCounterVeryHappy];
}

} // namespace Orvel
