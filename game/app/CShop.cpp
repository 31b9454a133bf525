/*
 * Runs the shop around one cafe scene whose places are bought up level by level with the current
 * profile's money. Build prepares the scene and TakeOver then publishes it and reads the profile,
 * while SetupWithScene goes through both on a given scene. From then on Update advances the clock,
 * the pointer's rest, the view and the stars, and the mouse handlers choose the hovered place and
 * open the buy dialog on release. Buy changes money, list, profile and scene together and sends
 * off stars that OnFlyArrived counts in. Hover previews are worked out from a place's
 * mCurrentLevel, so a hover must be dropped before that level changes.
 */
#include "game/app/CShop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Rect.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CDialogBuy.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/CLoadingLevelDialog.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/LoadingProgress.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/TextTable.h"
#include "game/objects/TypedWords.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/sObjText.h"
#include "game/services/CFade.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/services/SceneView.h"
#include "game/services/ScreenSlots.h"
#include "game/services/cImageCache.h"
#include "game/world/Profiles.h"
#include "game/world/TutorialCode.h"
#include "game/world/cCook.h"
#include "game/world/cGameData.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"
#include "platform/Diagnostics.h"

namespace Orvel {

std::int32_t gShopClock = 0;

namespace {

// The tutorial step that must be done before ReportOpening points the player to the location.
constexpr std::int32_t kShopStarsStep = 47;
// The cook's budget when the scene shows no cook.
constexpr std::int32_t kDefaultBudget = 4;
// Indexed by Episode(), whose clamp ends at sProfile::kEpisodes - 1, so the table needs an entry
// for each of those episodes.
constexpr std::int32_t kEpisodeTrophies[4] = {0, 6, 1, 2};
// The cafe's star row at the bottom (x 398..632, y 655..703): resting on it lights the star plate
// above it, which tells what a star is worth, and hides the upgrade tip meanwhile.
constexpr Rect kStarRowBox{398, 655, 235, 49};

// Without a current profile, reads and writes go to one blank that lives until the program ends,
// so callers need no null test. What is written there stays for later calls but reaches no
// player's profile.
sProfile& ShopProfile() {
    static sProfile blank;
    sProfile* profile = CurrentProfile();
    return profile != nullptr ? *profile : blank;
}

// The profile's episode, forced into range. The shop's own mEpisode is fixed when it is built, and
// List() goes by that one.
std::int32_t Episode() {
    return std::clamp(ShopProfile().mEpisode, 0, sProfile::kEpisodes - 1);
}

// The price of the location's first level; none without a location place or levels.
bool LocationPrice(const cUpgradeList& list, std::int32_t& price) {
    const cUpgradePlace* location = list.FindPlace("location");
    if (location == nullptr || location->Level(1) == nullptr)
        return false;
    // Written only on success: on a false return the caller's price keeps its old value, so test
    // the result first.
    price = location->Level(1)->cost;
    return true;
}

// Takes corners 0 and 2 as the upper left and lower right, which holds for an upright quad only.
// The right and lower edges are outside, so of two quads that touch, just one contains a point on
// the shared edge.
bool InQuad(const sObj& object, std::int32_t x, std::int32_t y) {
    const FloatPoint a = object.mQuad.corners[0];
    const FloatPoint c = object.mQuad.corners[2];
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    return fx >= a.x && fy >= a.y && fx < c.x && fy < c.y;
}

} // namespace

CShop::CShop(std::string_view layoutName)
    : CBaseMenu(layoutName), mImages(cUpgradeImages::FromGameData()), mParticles(std::make_unique<cParticleSystem>()) {
    mParticles->Init(500, 10);
    ReserveFlyers(10);
    mPriceLabel = GetText("shopPrice");
    mLocationButton = Find("btnLocation");
    mMoneyText = Find("txtMoney");
}

CShop::~CShop() {
    mParticles.reset();
    // The tutorial's step is closed while the scene still exists; the scene goes last.
    gTutorial.CloseStep();
    mScene.reset();
}

// The index is not checked here. mEpisode must be set before the first call, which is why Build
// and SetupWithScene assign it first.
cUpgradeList& CShop::List() const {
    return gUpgradeLists[static_cast<std::size_t>(mEpisode)];
}

void CShop::Build(const cLevelStart& start) {
    mEpisode = start.episode;
    mComingLevel = start.level;
    // Taken from the start data, not the profile, since this runs on the loading thread. Both
    // flags start equal so that the first rest of the pointer does not turn the view by itself.
    mLocationView = mLocationHovered = start.locationLevel != 0;
    std::shared_ptr<cEpisodeData> episode =
        gGameData != nullptr ? gGameData->BuildEpisode(mEpisode, false, 0.0f, 0.2f) : nullptr;
    auto scene = std::make_unique<cScene>();
    // The scene gets its own episode before it loads, because the shared one is switched only in
    // TakeOver. Until then another screen can go on using what is published.
    scene->SetProtoSources({nullptr, std::move(episode)});
    // A failed load is logged and no more: the scene is used with whatever did load.
    if (!LoadScene(*scene, EpisodeFilePath(mEpisode, ""), 0.2f, 0.3f))
        Platform::Diagnostics::Log("shop: the episode scene " + EpisodeFilePath(mEpisode, "") + " did not load whole");
    PrepareScene(std::move(scene));
    SetLoadingProgress(1.0f);
}

void CShop::PrepareScene(std::unique_ptr<cScene> scene) {
    mScene = std::move(scene);
    // The shop shows hidden objects: the previews of what is not bought pulse.
    mScene->SetShowHidden(true);
    // The list's levels were read from the profile when the job started; binding writes only the
    // scene's objects (each learns its place).
    cUpgradeList& list = List();
    // Binding comes first so that places know their objects; then the bought levels are applied,
    // and the previews of unbought places are laid over that result.
    list.BindObjects(*mScene);
    list.ApplyToScene(*mScene);
    list.PreviewUnbought(*mScene);
    mRatingStars = list.GetRatingStars(nullptr);
    mStarValue = list.GetStarValue();
    mStarProgress = list.GetStarProgress();
    mPreviousStars = mRatingStars;
    mStarsToFly = 0;
    mStarsArrived = 0;
    if (gGameData != nullptr) {
        // The coming level's customer kinds load now, behind the loading dialog.
        std::vector<std::string> kinds;
        mComingKinds = cGame::PickCustomerKinds(gGameData->GetTask(mEpisode, mComingLevel), kinds, 0.5f, 0.45f);
    }
    // The previous position differs from the pointer's 512, so the first StepRest sees a move of
    // 512 and counts no rest.
    mPreviousX = mPreviousY = 0;
    mTipShown = false;
    mPointerX = mPointerY = 512;
    mRest = 0;
    // Cleared without DropHover, as the new scene has no preview to take back.
    mHovered = nullptr;
    // The blend starts at its end value, so the shop opens in the right view and does not glide
    // into it.
    mViewBlend = mLocationView ? 1.0f : 0.0f;
    mStarsFlying = 0;
}

void CShop::TakeOver() {
    // The clock the shop on screen runs by (a shop is built while another may be drawn).
    gShopClock = 0;
    if (gGameData != nullptr) {
        // The episode and the customer kinds become the shared ones here, on the main thread,
        // before anything below reads the profile for the screen.
        if (mScene != nullptr && mScene->GetProtoSources().episode != nullptr)
            gGameData->PublishEpisode(mScene->GetProtoSources().episode);
        gGameData->PublishLevelProtos(mComingKinds);
    }
    mLocationButton = Find("btnLocation");
    RefreshRating();
    ApplyLocationButton();
    UpdateMoneyText();
    // The tutorial belongs to the main thread too: the shop tells it at its first update.
    mTutorialPending = true;
}

void CShop::SetupWithScene(std::unique_ptr<cScene> scene) {
    mEpisode = Episode();
    mComingLevel = std::clamp(ShopProfile().mLevel, 0, cGameData::kLevelCount - 1);
    mLocationView = mLocationHovered = CurrentLocationLevel() != 0;
    // The Build route has this done before its job starts; here it must come before PrepareScene,
    // which applies the list's levels to the scene.
    List().ReadLevelsFromProfile();
    PrepareScene(std::move(scene));
    TakeOver();
}

void CShop::ReportOpening() {
    mTutorialPending = false;
    TriggerTutorial(kTutorialShopOpened);
    std::int32_t price = 0;
    // The location is offered only while it is unbought, has a price and can be paid. With a price
    // of 5000, a profile holding exactly 5000 gets the offer.
    if (CurrentLocationLevel() == 0 && ShopProfile().IsTutorialStepDone(kShopStarsStep) &&
        LocationPrice(List(), price) && ShopProfile().mMoney >= price)
        TriggerTutorial(kTutorialLocationOffered);
}

void CShop::ApplyLocationButton() {
    if (mLocationButton == nullptr)
        return;
    if (CurrentLocationLevel() != 0) {
        mLocationButton->SetVisible(false);
        return;
    }
    // A list without a location place offers none: the button would open nothing.
    std::int32_t price = 0;
    // LocationPrice must stay on the left of the test: it fills in the price that the money is
    // compared with.
    mLocationButton->SetVisible(LocationPrice(List(), price) && ShopProfile().mMoney >= price);
}

void CShop::UpdateMoneyText() {
    if (auto* text = dynamic_cast<sObjText*>(mMoneyText))
        text->mText = FormatGroupedNumber(ShopProfile().mMoney);
}

void CShop::RefreshRating() {
    cUpgradeList& list = List();
    mRatingStars = list.GetRatingStars(nullptr);
    mStarValue = list.GetStarValue();
    mStarProgress = list.GetStarProgress();
    // Recommend raises tips but never lowers one, so the shop flags are cleared before it runs.
    list.ClearShopFlags();
    Recommend();
}

// Tips on the purchases the tasks up to the current level recommend.
void CShop::Recommend() {
    if (gGameData == nullptr)
        return;
    cUpgradeList& list = List();
    const std::int32_t episode = mEpisode;
    const std::int32_t last = std::clamp(ShopProfile().mLevel, 0, cGameData::kLevelCount - 1);
    // Tasks count from 0 and the current level is included: with mLevel 2, the purchases of tasks
    // 0, 1 and 2 are looked at.
    for (std::int32_t level = 0; level <= last; ++level) {
        for (const cTaskPurchase& purchase : gGameData->GetTask(episode, level).purchases) {
            cUpgradePlace* place = list.FindPlace(purchase.name);
            // A purchase already made gives no tip: a task asking for level 2 is met by a place at
            // level 2 or above. Names the list does not know are passed over.
            if (place == nullptr || static_cast<std::int32_t>(place->mCurrentLevel) >= purchase.level)
                continue;
            place->mTip = true;
            // A place that needs more space cannot be helped by its own tip alone, so the location
            // is tipped as well unless its view is already on.
            if (place->NextNeedsSpace() && !mLocationView) {
                if (cUpgradePlace* location = list.FindPlace("location"))
                    location->mTip = true;
            }
        }
    }
}

void CShop::Update() {
    // The shop stands still while the screen before it fades out. The flag falls at the first
    // update after that and is not raised again here, so a later fade does not stop the shop.
    if (mWaitingForFade) {
        if (gGameApp != nullptr && gGameApp->GetFader() != nullptr &&
            gGameApp->GetFader()->GetState() == CFade::kFadingOut)
            return;
        mWaitingForFade = false;
    }
    CBaseMenu::Update();
    if (mTutorialPending)
        ReportOpening();
    // A nonzero answer from the tutorial holds the rest of the shop: clock, particles, flying
    // stars, pointer rest and scene all wait.
    if (gTutorial.Update() != 0)
        return;
    gShopClock += 10;
    mParticles->Update();
    UpdateFlyers();
    StepRest();
    if (CurrentLocationLevel() == 0 && mLocationButton != nullptr && mLocationButton->mVisible)
        mLocationHovered = InQuad(*mLocationButton, mPointerX, mPointerY);
    // The view follows the button only from the fourth still update on, so a pointer merely
    // crossing the button does not swing the view.
    if (mRest > 3)
        mLocationView = mLocationHovered;
    // The view holds while stars fly, as their start was worked out in screen coordinates for the
    // view at the purchase.
    if (mStarsFlying == 0)
        StepViewBlend();
    mStarRowHovered = kStarRowBox.Contains(mPointerX, mPointerY);
    // Ten a step, so the plate takes 25 updates to light up fully and as many to go dark.
    mStarPlateGlow = mStarRowHovered ? std::min(mStarPlateGlow + 10, 250) : std::max(mStarPlateGlow - 10, 0);
    if (mScene != nullptr)
        mScene->Update();
}

void CShop::StepRest() {
    const std::int32_t dx = std::abs(mPointerX - mPreviousX);
    const std::int32_t dy = std::abs(mPointerY - mPreviousY);
    // Before the tip shows, the pointer must not move at all; afterwards one pixel per update on
    // each axis still counts as rest.
    const bool resting = mTipShown ? (dx < 2 && dy < 2) : (dx == 0 && dy == 0);
    mRest = resting ? mRest + 1 : 0;
    mPreviousX = mPointerX;
    mPreviousY = mPointerY;
    // Over a place the tip comes at the eleventh still update. Once shown it stays while the
    // pointer passes from place to place, and goes only after a short rest where no place is
    // hovered.
    if (mHovered != nullptr) {
        if (mRest > 10)
            mTipShown = true;
    } else if (mTipShown && mRest > 3) {
        mTipShown = false;
    }
}

// One hundredth per update, about 100 updates from one view to the other. The ends are set to
// exactly 0 and 1, as repeated float steps would not land on them.
void CShop::StepViewBlend() {
    if (mLocationView) {
        mViewBlend = mViewBlend >= 0.99f ? 1.0f : mViewBlend + 0.01f;
    } else {
        mViewBlend = mViewBlend <= 0.01f ? 0.0f : mViewBlend - 0.01f;
    }
}

void CShop::UpdateHover(std::int32_t x, std::int32_t y) {
    if (mScene == nullptr)
        return;
    cUpgradePlace* place = List().PlaceAt({static_cast<float>(x), static_cast<float>(y)}, mViewBlend > 0.99f, mImages);
    // Staying on the same place changes nothing, so the preview is not set up again at every mouse
    // move.
    if (place == mHovered)
        return;
    DropHover();
    if (place == nullptr || place->AllBought())
        return;
    mHovered = place;
    // The bought level c gives way to a pulsing, highlighted c + 1: a place at level 1 hides level
    // 1 and shows level 2. DropHover undoes exactly this.
    const auto c = static_cast<std::int32_t>(place->mCurrentLevel);
    place->ShowLevel(*mScene, c, false);
    place->ShowLevel(*mScene, c + 1, true);
    place->SetLevelPulsing(*mScene, c + 1, true);
    place->SetLevelHighlighted(*mScene, c + 1, true);
    SetBuyTexts(*place, c + 1, place->GetBuyStatus(c + 1));
    place->mHover = true;
}

// Finds the preview to take back from mCurrentLevel, so it must run while that still has the value
// it had when the hover began.
void CShop::DropHover() {
    if (mHovered != nullptr && !mHovered->AllBought() && mScene != nullptr) {
        const auto c = static_cast<std::int32_t>(mHovered->mCurrentLevel);
        // A place with nothing bought keeps its pulsing preview.
        if (c > 0) {
            mHovered->ShowLevel(*mScene, c + 1, false);
            mHovered->SetLevelPulsing(*mScene, c + 1, false);
            mHovered->ShowLevel(*mScene, c, true);
        }
        mHovered->SetLevelHighlighted(*mScene, c + 1, false);
        mHovered->mHover = false;
    }
    mHovered = nullptr;
}

void CShop::HoverAtPointer() {
    // The pointer moved over the dialog, which the shop did not see.
    if (mManager != nullptr && mManager->mPointerInside) {
        // The manager keeps the pointer in its own coordinates; taking off the shop's corner gives
        // the shop's.
        mPointerX = mManager->mLastPointerX - mX;
        mPointerY = mManager->mLastPointerY - mY;
    }
    mTipShown = false;
    mRest = 0;
    UpdateHover(mPointerX, mPointerY);
}

void CShop::SetBuyTexts(const cUpgradePlace& place, std::int32_t k, std::uint32_t flags) {
    const cUpgradeLevel* level = place.Level(k);
    // For a level that does not exist, the earlier texts stay as they are.
    if (level == nullptr)
        return;
    mNameText = GetText(level->NameKey());
    mMessageText = GetBuyMessage(place, flags);
    mTipRating = level->rating;
    mPriceText = FormatGroupedNumber(level->cost);
}

void CShop::OpenBuyDialog(cUpgradePlace& place, std::int32_t k, std::uint32_t flags) {
    mTipShown = false;
    mOpenedDialog = kDialogBuy;
    if (gGameApp != nullptr)
        (new CDialogBuy("dlgBuy", kDialogBuy, *this, place, k, flags))->Show(this);
}

// Expects k to be mCurrentLevel + 1: the cost and the stars are those of level k, while the
// place's level simply goes up by one.
void CShop::Buy(cUpgradePlace& place, std::int32_t k) {
    const cUpgradeLevel* level = place.Level(k);
    if (level == nullptr || mScene == nullptr)
        return;
    // The hovered place's texts and preview are of the level about to be bought.
    DropHover();
    sProfile& profile = ShopProfile();
    const std::int32_t episode = Episode();
    cUpgradeList& list = List();
    profile.mMoney -= level->cost;
    mStarsToFly = level->rating;
    // The place lies in world coordinates but the star row in screen ones, so the start is
    // converted before the stars fly.
    const FloatPoint from = gSceneView.WorldToScreen({place.mX, place.mY});
    const cAnimClip* star = gGameData != nullptr ? &gGameData->GetRatingStarClip() : nullptr;
    for (std::int32_t i = 0; i < mStarsToFly; ++i) {
        // The last argument grows by 70 per star, giving 0, 70 and 140 for three, so that they do
        // not all move as one.
        cFlyObject* flyer = AddFlyer(from, {kStarRowX, kStarRowY}, 5.0f, star, i * 70);
        flyer->mMaxSpeed = 20.0f;
        flyer->mAcceleration = 0.25f;
    }
    place.mCurrentLevel += 1;
    profile.SetUpgradeLevel(episode, place.mId, static_cast<std::uint8_t>(place.mCurrentLevel));
    // Asked only after the place and the profile hold the new level, so that buying the location
    // itself counts.
    mLocationView = CurrentLocationLevel() != 0;
    list.ApplyToScene(*mScene);
    list.PreviewUnbought(*mScene);
    // Must be saved before RefreshRating overwrites mRatingStars: ShownStars climbs from this old
    // value to the new one.
    mPreviousStars = mRatingStars;
    RefreshRating();
    mStarsArrived = 0;
    ApplyLocationButton();
    UpdateMoneyText();
    if (mStarsToFly > 0)
        mStarsFlying = 1;
    if (list.AllBought())
        GrantEpisodeTrophy();
}

void CShop::GrantEpisodeTrophy() {
    const std::int32_t trophy = kEpisodeTrophies[Episode()];
    // A trophy the profile already has is not shown a second time.
    if (ShopProfile().HasTrophy(trophy) != 0)
        return;
    mOpenedDialog = kDialogTrophy;
    if (gGameApp != nullptr)
        (new CDialogTrophy("dlgTrophy", kDialogTrophy, trophy))->Show(this);
}

void CShop::OnFlyArrived(cFlyObject& flyer) {
    const FloatPoint at = flyer.mPosition;
    // Each effect needs a free emitter and is left out without one; the star below is counted
    // either way.
    if (cParticleEmitter* flash = mParticles->FindFreeEmitter())
        flash->Start(0, 1.0f, gFxGlowSpot, cEmitShape::Point(at.x, at.y), cEmitShape::Point(0.0f, 0.0f), 200, 0, 0);
    for (cParticleTemplate* kind : {gFxFireworkSpark, gFxBombSpark}) {
        if (cParticleEmitter* burst = mParticles->FindFreeEmitter())
            burst->Start(100, 50.0f, kind, cEmitShape::Ring(at.x, at.y, 24.0f, 0.0f),
                         cEmitShape::Ring(0.0f, 0.0f, 1.5f, 0.0f), 500, 200, 0);
    }
    ++mStarsArrived;
    // The last star's arrival lets the view move again and the mouse open the buy dialog again.
    if (mStarsArrived >= mStarsToFly)
        mStarsFlying = 0;
}

// The rating grows with each star that lands: going from 2.0 to 3.0 with four stars, the first
// arrival shows 2.25. The test for no stars also keeps the division from a zero.
float CShop::ShownStars() const {
    if (mStarsFlying == 0 || mStarsToFly <= 0)
        return mRatingStars;
    return mPreviousStars +
           (mRatingStars - mPreviousStars) * static_cast<float>(mStarsArrived) / static_cast<float>(mStarsToFly);
}

void CShop::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    if (name == "btnMenu") {
        // The kinds are withdrawn only if they are still the ones this shop published; another set
        // is left alone.
        if (gGameData != nullptr && gGameData->GetPublishedLevelProtos() == mComingKinds)
            gGameData->PublishLevelProtos(nullptr);
        if (gGameApp != nullptr)
            gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::MainMenu),
                               static_cast<std::int32_t>(ScreenSlot::Shop));
    } else if (name == "btnPlay") {
        StartLevel();
    } else if (name == "btnLocation") {
        if (CurrentLocationLevel() == 0)
            TriggerTutorial(kTutorialLocationClicked);
        if (cUpgradePlace* location = List().FindPlace("location")) {
            const auto k = static_cast<std::int32_t>(location->mCurrentLevel) + 1;
            OpenBuyDialog(*location, k, location->GetBuyStatus(k));
        }
    }
}

void CShop::StartLevel() {
    const auto shop = static_cast<std::int32_t>(ScreenSlot::Shop);
    // A first play goes straight to the loading dialog, without the goal dialog and without
    // working out a budget.
    if (ShopProfile().mFirstPlay != 0) {
        mOpenedDialog = kDialogLoadLevel;
        if (gGameApp != nullptr)
            (new CLoadingLevelDialog("dlgLoadLevel", kDialogLoadLevel, static_cast<std::int32_t>(ScreenSlot::Level),
                                     shop))
                ->Show(this);
        return;
    }
    // The first visible cook decides the budget; a scene without one gets the cook's default.
    mStartBudget = kDefaultBudget;
    // Tries "cook0" to "cook9" in order; a missing, hidden or differently typed object is passed
    // over.
    for (std::int32_t i = 0; i < 10 && mScene != nullptr; ++i) {
        auto* cook = dynamic_cast<cCook*>(mScene->FindObject("cook" + std::to_string(i)));
        if (cook != nullptr && !cook->HasFlag(cSceneObject::kHidden)) {
            mStartBudget = cook->GetProduct();
            break;
        }
    }
    gTutorial.CloseStep();
    mOpenedDialog = kDialogLevelGoal;
    if (gGameApp != nullptr)
        (new CDialogStartLevel("dlgLevelGoal", kDialogLevelGoal, false, mStartBudget,
                               static_cast<std::int32_t>(mRatingStars)))
            ->Show(this);
}

void CShop::OnChar(char16_t ch) {
    // The character is added before the check, so a word counts as soon as its last letter is
    // typed. The money is written anew because a cheat can change it.
    AppendTypedChar(ch);
    if (gGameApp != nullptr && gGameApp->CheckCheatWords())
        UpdateMoneyText();
}

void CShop::OnMouseMove(std::int32_t x, std::int32_t y) {
    mPointerX = x;
    mPointerY = y;
    // The position is stored before the tutorial may take the move, so StepRest still sees the
    // pointer moving.
    if (gTutorial.MouseMove(x, y))
        return;
    CBaseMenu::OnMouseMove(x, y);
    UpdateHover(x, y);
}

void CShop::OnMouseDrag(std::int32_t x, std::int32_t y) {
    mPointerX = x;
    mPointerY = y;
    // A drag is passed on as a plain move and does not ask the tutorial.
    CBaseMenu::OnMouseMove(x, y);
    UpdateHover(x, y);
}

void CShop::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    mPointerX = x;
    mPointerY = y;
    (void)gTutorial.MouseMove(x, y);
    // The tutorial has just been told the position, so its answer to the press is for this very
    // point.
    if (gTutorial.MouseDown())
        return;
    CBaseMenu::OnMouseDownCode(x, y, clickCode);
    if (mStarsFlying == 0)
        UpdateHover(x, y);
}

void CShop::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    mPointerX = x;
    mPointerY = y;
    (void)gTutorial.MouseMove(x, y);
    if (gTutorial.MouseUp())
        return;
    CBaseMenu::OnMouseUpCode(x, y, clickCode);
    // No purchase starts while stars fly, since Buy would reset the counts they are still arriving
    // for.
    if (mStarsFlying != 0)
        return;
    // Hovering anew makes mHovered the place under the release point, which need not be the one
    // that was pressed.
    UpdateHover(x, y);
    if (mHovered == nullptr)
        return;
    TriggerTutorial(kTutorialPlaceClicked);
    const auto k = static_cast<std::int32_t>(mHovered->mCurrentLevel) + 1;
    OpenBuyDialog(*mHovered, k, mHovered->GetBuyStatus(k));
}

// The first reason that applies wins: a place that lacks both money and the location reports the
// money.
std::u16string GetBuyMessage(const cUpgradePlace& place, std::uint32_t flags) {
    if ((flags & cUpgradePlace::kAllBought) != 0)
        return GetText("shopNoMoreUpgrade");
    if ((flags & cUpgradePlace::kNoMoney) != 0)
        return GetText("shopNoMoney");
    if ((flags & cUpgradePlace::kNeedsLocation) != 0)
        return GetText("shopNeedLocation");
    if ((flags & cUpgradePlace::kNeedsObject) != 0 && place.mOwner != nullptr) {
        const cUpgradePlace* needed = place.mOwner->FindPlace(place.mNeededPlace);
        // The needed place is named by its first level, set between the two halves of the
        // sentence.
        if (needed != nullptr && needed->Level(1) != nullptr)
            return GetText("shopNeedObjects0") + GetText(needed->Level(1)->NameKey()) + GetText("shopNeedObjects1");
    }
    return GetText("shopBuy");
}

// The name is given bare, without folder or extension.
Image* LoadShopIcon(std::string_view name) {
    if (gImageCache == nullptr)
        return nullptr;
    return gImageCache->AcquireImage("DATA\\IMAGES\\SHOP\\ICON\\" + std::string(name) + ".tga", false);
}

} // namespace Orvel
