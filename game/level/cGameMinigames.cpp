/*
 * Opens the minigames waiting in a queue, one at a time, and carries each outcome back to the
 * object that asked for it. A table row per minigame id gives the dialog, tutorial step and data
 * prototype. LaunchPendingMinigame leaves the entry at the front of mMinigameQueue while its game
 * is open, so that OnMiniGameResult can find whom the result belongs to before removing it.
 * mMiniGameOpen links the two: it blocks a second launch until the result has arrived.
 */
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/GameRandom.h"
#include "game/services/sProfile.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cTable.h"

#include <array>

namespace Orvel {

namespace {

struct MinigameRow {
    const char* layout;
    std::int32_t dialogId;
    std::int32_t tutorialStep; // -1: none
    // How many variants to draw from; 0 keeps the variant at 0, even for a numbered row.
    std::int32_t randomVariants;
    // The game's data prototype; a numbered one gets the variant appended ("mini_pelmen0").
    const char* proto;
    bool numbered;
};

// By minigame id: menu, tea, karaoke, fishtank, origami, money, flowers, carver, pelmen, blender,
// pan, cookies, icecreem, shashlik, bento.
constexpr std::array<MinigameRow, 15> kMinigames{{{"dlgMenu", 113, 29, 0, "mini_menu", false},
                                                  {"dlgTea", 111, 33, 0, "mini_tea", false},
                                                  {"dlgKaraoke", 110, -1, 0, "mini_karaoke", false},
                                                  {"dlgFishtank", 109, 35, 0, "mini_fishtank", false},
                                                  {"dlgOrigami", 112, 38, 3, "mini_origami", true},
                                                  {"dlgMoney", 118, 39, 0, "mini_money", false},
                                                  {"dlgFlowers", 120, 40, 0, "mini_flowers", false},
                                                  {"dlgOrigami", 112, 37, 0, "mini_carver", true},
                                                  {"dlgOrigami", 112, 36, 0, "mini_pelmen", true},
                                                  {"dlgBlender", 121, 34, 3, "mini_blender", true},
                                                  {"dlgPan", 122, 41, 0, "mini_pan", false},
                                                  {"dlgCookies", 124, 43, 0, "mini_cookies", false},
                                                  {"dlgIcecreem", 125, 44, 0, "mini_icecreem", false},
                                                  {"dlgShashlik", 126, 45, 0, "mini_shashlik", false},
                                                  {"dlgBento", 131, 42, 0, "mini_bento", true}}};

// These are row indexes into kMinigames, so reordering the table means changing them too.
constexpr std::int32_t kMenu = 0;
constexpr std::int32_t kTea = 1;
constexpr std::int32_t kFishtank = 3;
constexpr std::int32_t kBlender = 9;
constexpr std::int32_t kShashlik = 13;

} // namespace

// An id outside the table gives back a launch with only the id filled in. The prototype named here
// is variant 0; LaunchPendingMinigame replaces it after choosing the variant.
cMinigameLaunch cGame::DescribeMinigame(std::int32_t minigame) {
    cMinigameLaunch launch;
    launch.minigame = minigame;
    if (minigame < 0 || minigame >= static_cast<std::int32_t>(kMinigames.size()))
        return launch;
    const MinigameRow& row = kMinigames[static_cast<std::size_t>(minigame)];
    launch.layout = row.layout;
    launch.dialogId = row.dialogId;
    launch.proto = MinigameProtoName(minigame, 0);
    return launch;
}

// The variant counts only for numbered rows: id 9 with variant 2 gives "mini_blender2", while id 1
// gives "mini_tea" for any variant.
std::string cGame::MinigameProtoName(std::int32_t minigame, std::int32_t variant) {
    if (minigame < 0 || minigame >= static_cast<std::int32_t>(kMinigames.size()))
        return {};
    const MinigameRow& row = kMinigames[static_cast<std::size_t>(minigame)];
    return row.numbered ? row.proto + std::to_string(variant) : std::string(row.proto);
}

std::int32_t cGame::MinigameTutorialStep(std::int32_t minigame) {
    if (minigame < 0 || minigame >= static_cast<std::int32_t>(kMinigames.size()))
        return -1;
    return kMinigames[static_cast<std::size_t>(minigame)].tutorialStep;
}

// Starts at most one game per call, and none while another game or a message is up.
void cGame::LaunchPendingMinigame() {
    if (mMiniGameOpen || mCurrentMessage)
        return;
    // Entries whose customer left, or that no longer wait for their game, are dropped.
    while (!mMinigameQueue.empty()) {
        const PendingMinigame& front = mMinigameQueue.front();
        const bool gone = front.object != nullptr && !front.object->HasFlag(cSceneObject::kAlive);
        if (front.minigame >= 0 && front.minigame < static_cast<std::int32_t>(kMinigames.size()) && !gone)
            break;
        mMinigameQueue.erase(mMinigameQueue.begin());
    }
    if (mMinigameQueue.empty())
        return;
    // Copied because the failure branch erases the queue entry and still needs its object. The
    // loop above leaves only an id inside the table, so kMinigames is indexed below without
    // another check.
    const PendingMinigame entry = mMinigameQueue.front();
    const std::int32_t step = MinigameTutorialStep(entry.minigame);
    // The pause is raised before the dialog opens and taken back below if it cannot.
    if (step >= 0 && Profile() != nullptr && !Profile()->IsTutorialStepDone(step))
        mMiniGameTutorialPause = true;
    cMinigameLaunch launch = DescribeMinigame(entry.minigame);
    const std::int32_t variants = kMinigames[static_cast<std::size_t>(entry.minigame)].randomVariants;
    launch.variant = variants > 0 ? RandomBelow(variants) : 0;
    launch.proto = MinigameProtoName(entry.minigame, launch.variant);
    if (entry.minigame == kMenu) {
        if (const auto* table = dynamic_cast<const cTable*>(entry.object)) {
            const auto [a, b] = table->GetSeatedCustomers();
            launch.guestA = a;
            launch.guestB = b;
        }
    } else if (entry.minigame == kMinigameMoney) {
        if (const auto* table = dynamic_cast<const cTable*>(entry.object)) {
            launch.kindA = dynamic_cast<const cCustomerProto*>(table->GetFirstGuestKind());
            launch.kindB = dynamic_cast<const cCustomerProto*>(table->GetSecondGuestKind());
        } else if (entry.object == nullptr && !mKinds.empty()) {
            // A money game without an object has no table to take guests from, so one random kind
            // of this level is used.
            const std::int32_t kind = RandomBelow(static_cast<std::int32_t>(mKinds.size()));
            launch.kindA = dynamic_cast<const cCustomerProto*>(FindLevelProto(mKinds[static_cast<std::size_t>(kind)]));
        }
    } else {
        launch.customer = entry.object;
    }
    if (mDialogs == nullptr || !mDialogs->OpenMinigame(launch)) {
        // Nothing can show the game: the wish fails as a refused result would.
        mMiniGameTutorialPause = false;
        mMinigameQueue.erase(mMinigameQueue.begin());
        if (entry.object != nullptr) {
            entry.object->DropWish();
            entry.object->ReactAngry();
        }
        return;
    }
    mMiniGameOpen = true;
    DropHover();
}

void cGame::OnMiniGameResult(std::int32_t resultA, std::int32_t resultB, std::int32_t value, std::int32_t reward) {
    if (mMinigameQueue.empty()) {
        mMiniGameOpen = false;
        return;
    }
    const PendingMinigame entry = mMinigameQueue.front();
    // The object may have died while the game was open, so the flag is checked again and a dead
    // one is treated as none.
    cObject* object = entry.object != nullptr && entry.object->HasFlag(cSceneObject::kAlive) ? entry.object : nullptr;
    bool ok = true;
    // mMiniGameOpen must be read before it is cleared below. A game closed without completing
    // leaves ok true, so its entry is removed but no wish is dropped here.
    const bool completed = mMiniGameOpen && mDialogs != nullptr && mDialogs->IsMinigameCompleted();
    if (completed && object != nullptr) {
        if (resultA == 4)
            if (sProfile* p = Profile()) {
                // The second number is an index into mCounters, so a result of 4 in the tea game
                // raises mCounters[3].
                const std::pair<std::int32_t, std::int32_t> perfects[] = {
                    {kTea, 3}, {kFishtank, 1}, {kBlender, 0}, {kShashlik, 2}};
                for (const auto& [game, counter] : perfects)
                    if (entry.minigame == game)
                        ++p->mCounters[static_cast<std::size_t>(counter)];
            }
        // The arguments change order here: value goes second and resultB third.
        ok = object->OnMiniGameResult(resultA, value, resultB, reward);
        // Read after the result was handed over, so there may be no wish left. A food wish leaves
        // the combo's value and reward as they were; only the result is replaced.
        const cAction* wish = object->GetWish();
        mCombo.result = resultA;
        if (wish == nullptr || wish->type != cAction::kFood) {
            mCombo.value = value;
            mCombo.reward = reward;
        }
    }
    mMinigameQueue.erase(mMinigameQueue.begin());
    mMiniGameOpen = false;
    if (!ok && object != nullptr) {
        object->DropWish();
        object->ReactAngry();
    }
    // This does not depend on the money game having been completed, so the level-up dialog follows
    // either way.
    if (entry.minigame == kMinigameMoney && mLevelEndMoney) {
        if (mDialogs != nullptr)
            mDialogs->OpenLevelUp(true);
        mDialogPause = true;
    }
}

} // namespace Orvel
