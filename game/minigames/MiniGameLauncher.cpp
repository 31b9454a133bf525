/*
 * Creates the minigame dialog that a launch describes, shows it over the level and acts as its
 * host until it reports. Open builds and checks the dialog, then keeps a plain pointer in mOpen,
 * by which the level's questions and commands reach it. The dialog's calls come back through the
 * MiniGameHost methods and are passed to the level or its cook. Whichever side goes first, the
 * link is cut with SetHost(nullptr), so the dialog does not call a launcher that is gone.
 */
#include "game/minigames/MiniGameLauncher.h"

#include "engine/app/OrvelAppBase.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/minigames/CDialogBento.h"
#include "game/minigames/CDialogBlender.h"
#include "game/minigames/CDialogCookies.h"
#include "game/minigames/CDialogFishtank.h"
#include "game/minigames/CDialogFlowers.h"
#include "game/minigames/CDialogIcecreem.h"
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"
#include "game/minigames/CDialogOrigami.h"
#include "game/minigames/CDialogPan.h"
#include "game/minigames/CDialogShashlik.h"
#include "game/minigames/CDialogTea.h"
#include "game/world/cCook.h"
#include "game/world/cCustomer.h"
#include "platform/Diagnostics.h"

#include <memory>

namespace Orvel {

namespace {

// The level's minigame ids.
constexpr std::int32_t kMenu = 0;
// Create matches these numbers against launch.minigame, so changing one would open a different
// game. It handles all of 0 to 14.
constexpr std::int32_t kTea = 1;
constexpr std::int32_t kKaraoke = 2;
constexpr std::int32_t kFishtank = 3;
constexpr std::int32_t kOrigami = 4;
constexpr std::int32_t kMoney = 5;
constexpr std::int32_t kFlowers = 6;
constexpr std::int32_t kCarver = 7;
constexpr std::int32_t kPelmen = 8;
constexpr std::int32_t kBlender = 9;
constexpr std::int32_t kPan = 10;
constexpr std::int32_t kCookies = 11;
constexpr std::int32_t kIcecreem = 12;
constexpr std::int32_t kShashlik = 13;
constexpr std::int32_t kBento = 14;

// Gives null for a null object and for one that is not a guest, so a dialog may be handed a null
// customer.
cGuest* GuestOf(cObject* object) {
    return dynamic_cast<cGuest*>(object);
}

} // namespace

MiniGameLauncher::MiniGameLauncher(cGame& level) : mLevel(level) {}

MiniGameLauncher::~MiniGameLauncher() {
    // The dialog may outlive the level's launcher in the application's deletion queue.
    if (mOpen != nullptr)
        mOpen->SetHost(nullptr);
}

// The caller owns the returned dialog; an unknown id gives null. The menu takes two guests, the
// money game none, and the others one customer with null as the second.
CDialogMini* MiniGameLauncher::Create(const cMinigameLaunch& launch) const {
    const std::string& layout = launch.layout;
    Widget* parent = &mLevel;
    cGuest* customer = GuestOf(launch.customer);
    switch (launch.minigame) {
        case kMenu:
            return new CDialogMenu(layout, launch.dialogId, GuestOf(launch.guestA), GuestOf(launch.guestB), parent);
        case kTea:
            return new CDialogTea(layout, launch.dialogId, customer, nullptr, parent);
        case kKaraoke:
            return new CDialogKaraoke(layout, launch.dialogId, customer, nullptr, parent);
        case kFishtank:
            return new CDialogFishtank(layout, launch.dialogId, 5, 1, customer, nullptr, parent);
        case kOrigami:
        case kCarver:
        case kPelmen:
            // One dialog plays the three: the wish's prototype decides which.
            return new CDialogOrigami(layout, launch.dialogId, customer, nullptr, parent, launch.proto);
        case kMoney:
            // This game has no customers here; Open hands it their sprites once it is shown.
            return new CDialogMoney(layout, launch.dialogId, nullptr, nullptr, parent);
        case kFlowers:
            return new CDialogFlowers(layout, launch.dialogId, customer, nullptr, parent);
        case kBlender:
            return new CDialogBlender(layout, launch.dialogId, customer, nullptr, parent, launch.variant);
        case kPan:
            return new CDialogPan(layout, launch.dialogId, customer, nullptr, parent);
        case kCookies:
            return new CDialogCookies(layout, launch.dialogId, customer, nullptr, parent);
        case kShashlik:
            return new CDialogShashlik(layout, launch.dialogId, customer, nullptr, parent);
        case kIcecreem:
            return new CDialogIcecreem(layout, launch.dialogId, customer, nullptr, parent);
        case kBento:
            return new CDialogBento(layout, launch.dialogId, customer, nullptr, parent, launch.variant);
        default:
            return nullptr;
    }
}

// Nothing reaches the screen or mOpen until the dialog exists and says it is playable, so a false
// return leaves the launcher as it was.
bool MiniGameLauncher::Open(const cMinigameLaunch& launch) {
    // Holds the dialog during the checks, so one that turns out unplayable is deleted on the early
    // return.
    std::unique_ptr<CDialogMini> dialog(Create(launch));
    if (!dialog) {
        Platform::Diagnostics::Log("minigame " + std::to_string(launch.minigame) + " (" + launch.layout +
                                   ") is not available");
        return false;
    }
    if (!dialog->IsPlayable()) {
        Platform::Diagnostics::Log("minigame " + launch.layout + ": its data cannot make a game; not opened");
        return false;
    }
    // The host is set before Show, so it is already in place for whatever the dialog asks while
    // being shown.
    dialog->SetHost(this);
    // Ownership is given up here: from now on the application deletes the dialog, and mOpen must
    // not be deleted by the launcher.
    mOpen = dialog.release();
    mOpen->Show(&mLevel);
    if (auto* money = dynamic_cast<CDialogMoney*>(mOpen))
        money->SetCustomerSprites(launch.kindA, launch.kindB);
    return true;
}

// False with no game open. During OnMiniGameResult the dialog is still in mOpen, so the level gets
// a true answer while it takes the result.
bool MiniGameLauncher::IsCompleted() const {
    return mOpen != nullptr && mOpen->ReportsResult();
}

void MiniGameLauncher::Finish() {
    if (mOpen != nullptr)
        mOpen->FinishNow();
}

// Afterwards mOpen is null: IsCompleted answers false, Finish does nothing and the destructor has
// no dialog left to detach.
void MiniGameLauncher::OnMiniGameResult(std::int32_t resultA, std::int32_t resultB, std::int32_t value,
                                        std::int32_t reward) {
    // The level asks IsCompleted while it takes the result: the dialog is forgotten afterwards.
    mLevel.OnMiniGameResult(resultA, resultB, value, reward);
    // The dialog is closing; its deletion comes later, when it no longer knows us.
    ClearMiniGameTutorialPause();
    if (mOpen != nullptr)
        mOpen->SetHost(nullptr);
    mOpen = nullptr;
}

void MiniGameLauncher::ClearMiniGameTutorialPause() {
    mLevel.SetMiniGameTutorialPause(false);
}

// Goes straight to the score during play, apart from the reward reported at the end.
void MiniGameLauncher::AddMiniGameMoney(std::int32_t amount) {
    mLevel.AddScore(amount);
}

// Without a cook the answer is 0, the same as having nothing of that food.
std::int32_t MiniGameLauncher::GetFoodAvailability(std::int32_t food) const {
    const cCook* cook = mLevel.GetCook();
    return cook != nullptr ? cook->GetFoodAvailability(food) : 0;
}

} // namespace Orvel
