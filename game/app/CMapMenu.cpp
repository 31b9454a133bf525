/*
 * Turns the named objects of a layout into a clickable level map and plays a timed reward show on
 * it after a level that earned stars. Build gathers the points from the layout and picks the first
 * state; Update then advances the clocks and lets StepState move the show through caption, coins,
 * an optional medal and the bar to the interactive state. The mouse handlers record the pointer
 * and, once the map is interactive, UpdateHover turns it into a hovered point, which a press and
 * release make the selected one. Selection is written into the current profile, which the show,
 * the bars and the grades read back. Hovered and selected points are plain pointers into mPoints,
 * so that vector must not change while they are in use.
 */
#include "game/app/CMapMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/common/LazyTransform.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/CLoadingLevelDialog.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/MessageDialogs.h"
#include "game/level/cGame.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/TypedWords.h"
#include "game/objects/cEffectPool.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/cPoolEffect.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/services/ScreenSlots.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

constexpr std::int32_t kMaxRating = 120;
constexpr std::int32_t kColumnRows = 40;
constexpr std::int32_t kMaxRankPoints = 80;
// mBarGrow counts to this in steps of 10, so the rank bar takes 50 updates to grow.
constexpr std::int32_t kFullBar = 500;
// Lies inside kRatingColumnBox, near its top, so coins land at the symbol above the column.
constexpr FloatPoint kCoinTarget{978.0f, 425.0f};
// Hovering these shows a tooltip: the rating column on the right edge (filled from y 470 to 735)
// with its symbol above it, x 935..1004, y 410..739; the rank bar above the column (drawn from
// 951, 151), x 949..997, y 147..380.
constexpr Rect kRatingColumnBox{935, 410, 70, 330};
constexpr Rect kRankBarBox{949, 147, 49, 234};

// Integer division gives one row for three rating points: 100 gives 100 * 40 / 120 = 33, and 120
// fills all 40.
std::int32_t ColumnRow(std::int32_t rating) {
    return rating * kColumnRows / kMaxRating;
}

std::u16string Fraction(std::int32_t value, std::int32_t of) {
    // Two 32-bit values with signs, the slash and the terminator need at most 24 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", value, of);
    return MakeWideString(text);
}

FloatPoint TopLeft(const sObj& object) {
    return object.mQuad.corners[0];
}

// Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the object, also
// when its quad is rotated.
FloatPoint Middle(const sObj& object) {
    const FloatPoint a = object.mQuad.corners[0];
    const FloatPoint c = object.mQuad.corners[2];
    return {(a.x + c.x) / 2.0f, (a.y + c.y) / 2.0f};
}

} // namespace

CMapMenu::CMapMenu(std::string_view layoutName) : CMapMenu(layoutName, cMapResources::FromGameData()) {}

// The particle system and the effect pool must exist before Build runs, because Build hands the
// particle system to the selection emitter.
CMapMenu::CMapMenu(std::string_view layoutName, const cMapResources& resources)
    : CBaseMenu(layoutName), mParticles(std::make_unique<cParticleSystem>()),
      mEffects(std::make_unique<cEffectPool>()) {
    mParticles->Init(1500, 50);
    mEffects->Init(15);
    ReserveFlyers(50);
    Build(resources);
}

// Defined here because the header only forward-declares cParticleSystem and cEffectPool, and
// destroying a unique_ptr needs the complete type.
CMapMenu::~CMapMenu() = default;

// Returns a reference that callers also write through. Without a current profile those writes land
// in the one static record, which lives until the program ends, so the selection code needs no
// null checks.
sProfile& CMapMenu::MapProfile() {
    // The map needs a player; without one it shows a fresh record.
    static sProfile blank;
    sProfile* profile = CurrentProfile();
    return profile != nullptr ? *profile : blank;
}

// The thresholds are on a scale of 268, so the rating is scaled up first. Rating 8 gives 17 and
// rank 0, 9 gives 20 and rank 1; ranks 2 and 3 start at 35 and 72. Rank 4 needs the full 120,
// since 119 gives 265, still below 268.
std::int32_t CMapMenu::RatingRank(std::int32_t rating) {
    static constexpr std::array<std::int32_t, 4> kThresholds{20, 78, 160, 268};
    for (std::int32_t i = 0; i < 4; ++i) {
        if (rating * 268 / kMaxRating < kThresholds[static_cast<std::size_t>(i)])
            return i;
    }
    return 4;
}

std::int32_t CMapMenu::CoinFlyerCount(const sProfile& profile) {
    // A record's stars are held to 0..3 when read; the count never trusts it beyond that.
    return std::clamp(profile.mLastPlayStars, 0, sProfile::kMaxStars) * 3;
}

void CMapMenu::Build(const cMapResources& resources) {
    mResources = resources;
    sProfile& profile = MapProfile();
    mColumn.SetImage(resources.fillMoney);
    mCloudShown = false;
    mCloudClock = 0;
    mBarGrow = 0;
    mLevelName = Find("txtLevelName");
    mLevelStatus = Find("txtLevelStatus");

    FindMedals();
    // When a show is coming, the medals start at the rank of the rating before the level, so that
    // RevealMedal has a new one to uncover.
    ShowMedals(RatingRank(profile.mLastPlayStars < 1 ? profile.mRating : profile.mPreviousRating));

    mSelection = cParticleEmitter();
    mSelection.Start(-1, 2.0f, gFxCircle, cEmitShape::Point(0.0f, 0.0f), cEmitShape::Point(0.0f, 0.0f), 500, 0, 0);
    // This emitter is the map's own and not one taken from the system's free emitters as in Burst,
    // so StepState updates it itself, in the interactive state.
    mSelection.system = mParticles.get();

    // Refilling mPoints invalidates older pointers into it. That is why mHovered and mSelected are
    // cleared below, the latter before StartShowing, where SelectPoint would otherwise write a
    // flag through the stale pointer.
    CollectPoints(profile, resources.flags[0]);
    mHovered = nullptr;
    mPointerX = 0;
    mPointerY = 0;
    mPressed = false;

    // Both numbers are scaled by 3/2 for display, so a rating of 50 reads 75/180.
    mTotalText = Fraction(profile.mRating * 3 / 2, kMaxRating * 3 / 2);
    mLocalText = Fraction(profile.mRankPoints, kMaxRankPoints);
    mColumn.Setup({955.0f, 470.0f}, {1000.0f, 735.0f}, kColumnRows, 10, ColumnRow(profile.mRating));

    mSelected = nullptr;
    sMapPoint* current = FindPointOrFirst(profile.mEpisode, profile.mLevel);
    RefreshGrades();
    StartShowing(profile, current);

    mBorderPoints.clear();
    for (const auto& object : mObjects) {
        if (object->mName.find("sprBorderVal") != std::string::npos) {
            // Rounded here because Draw truncates to whole pixels: a corner at 99.6 is drawn at
            // 100, not at 99.
            const FloatPoint corner = TopLeft(*object);
            mBorderPoints.push_back({std::round(corner.x), std::round(corner.y)});
        }
    }
    mBorder = GetResource("map_zagagulka");
    // The panel names the level stored in the profile, even when a show has just marked the level
    // last played as selected.
    SetPanelTexts(current);
    mTotalHovered = mLocalHovered = false;
    mTotalFade = mLocalFade = 0;
    mClock = 0;
}

// Either object of a pair may be absent from the layout; the pointer then stays null and the users
// of these arrays check for that. The grey medals are drawn at about half opacity.
void CMapMenu::FindMedals() {
    for (std::size_t i = 0; i < 4; ++i) {
        mMedals[i] = Find("sprRatingVal" + std::to_string(i));
        mGrayMedals[i] = Find("sprRatingGr" + std::to_string(i));
        if (mGrayMedals[i] != nullptr)
            mGrayMedals[i]->SetAlpha(128);
    }
}

// Points episode by episode until an episode has no first point; each hidden, drawn by the map.
void CMapMenu::CollectPoints(const sProfile& profile, const cMiscIcon* empty) {
    mPoints.clear();
    // Numbering must run without gaps from 0. With sprPoint0-0, sprPoint0-1 and sprPoint0-3 the
    // episode ends after two points, and an episode lacking level 0 ends the whole map.
    for (std::int32_t e = 0;; ++e) {
        const std::size_t before = mPoints.size();
        for (std::int32_t l = 0;; ++l) {
            sObj* object = Find("sprPoint" + std::to_string(e) + "-" + std::to_string(l));
            if (object == nullptr)
                break;
            object->SetVisible(false);
            // The reference holds for this pass alone, since the next emplace_back may move the
            // vector's contents. Pointers to points are therefore taken after the collection is
            // complete.
            sMapPoint& point = mPoints.emplace_back();
            const FloatPoint corner = TopLeft(*object);
            // The position is the object's top left corner plus the offset of the first flag icon,
            // cut to whole pixels.
            point.x = static_cast<std::int32_t>((empty != nullptr ? empty->x : 0.0f) + corner.x);
            point.y = static_cast<std::int32_t>((empty != nullptr ? empty->y : 0.0f) + corner.y);
            point.object = object;
            point.grade = profile.GetLevelGrade(e, l);
            point.episode = e;
            point.level = l;
        }
        if (mPoints.size() == before)
            break;
    }
}

// Fresh from the menu the map is interactive at once; after a played level it first shows the
// level's score and grows the rating column from the rating before it.
void CMapMenu::StartShowing(const sProfile& profile, sMapPoint* current) {
    if (profile.mLastPlayStars < 1) {
        mState = kInteractive;
        mBarGrow = kFullBar;
        SelectPoint(current);
        mColumn.FillTo(ColumnRow(profile.mRating));
        ShowScoreCaption(current);
        // The screen joins the widget tree after it is built: a dialog opened now would stay under it.
        mLowRatingPending = true;
    } else {
        sMapPoint* played = FindPointOrFirst(profile.mLastPlayEpisode, profile.mLastPlayLevel);
        // Marked by hand and not through SelectPoint, which would overwrite the profile's mEpisode
        // and mLevel. FinishBar reads those two at the end of the show to move the selection
        // there.
        mSelected = played;
        if (played != nullptr)
            played->flags |= sMapPoint::kSelected;
        mState = kCaption;
        ShowScoreCaption(played);
        mColumn.FillTo(ColumnRow(profile.mPreviousRating));
    }
}

// Shows one medal of each pair: rank 2 shows medals 0 and 1 in colour and 2 and 3 in grey.
void CMapMenu::ShowMedals(std::int32_t rank) {
    for (std::size_t i = 0; i < 4; ++i) {
        const bool earned = static_cast<std::int32_t>(i) + 1 <= rank;
        if (mMedals[i] != nullptr)
            mMedals[i]->SetVisible(earned);
        if (mGrayMedals[i] != nullptr)
            mGrayMedals[i]->SetVisible(!earned);
    }
}

// The result points into mPoints and stays valid until Build collects the points again.
sMapPoint* CMapMenu::FindPoint(std::int32_t episode, std::int32_t level) {
    for (sMapPoint& point : mPoints) {
        if (point.episode == episode && point.level == level)
            return &point;
    }
    return nullptr;
}

sMapPoint* CMapMenu::FindPointOrFirst(std::int32_t episode, std::int32_t level) {
    sMapPoint* point = FindPoint(episode, level);
    return point != nullptr || mPoints.empty() ? point : &mPoints.front();
}

// Gives null while the show runs, so nothing can be hovered then. Where hit areas overlap, the
// point earlier in mPoints wins.
sMapPoint* CMapMenu::PointAt(FloatPoint at) {
    if (mState != kInteractive)
        return nullptr;
    for (sMapPoint& point : mPoints) {
        if (point.HitTest(at, MapProfile(), mResources.flags))
            return &point;
    }
    return nullptr;
}

// Keeps the selected flag on one point by clearing it from the old one first. A real point is also
// stored in the profile, and UpdateReachedLevel must follow the new episode and level. Null drops
// the selection but leaves the profile as it was.
void CMapMenu::SelectPoint(sMapPoint* point) {
    if (mSelected != nullptr)
        mSelected->flags &= static_cast<std::uint8_t>(~sMapPoint::kSelected);
    mSelected = point;
    if (point == nullptr)
        return;
    point->flags |= sMapPoint::kSelected;
    sProfile& profile = MapProfile();
    profile.mEpisode = point->episode;
    profile.mLevel = point->level;
    profile.UpdateReachedLevel();
    mSelection.positionShape = cEmitShape::Point(static_cast<float>(point->x), static_cast<float>(point->y));
}

void CMapMenu::RefreshGrades() {
    const sProfile& profile = MapProfile();
    // The points hold copies of the grades taken in CollectPoints, so a change in the profile
    // shows on the map only after this pass.
    for (sMapPoint& point : mPoints)
        point.grade = profile.GetLevelGrade(point.episode, point.level);
    // A grey star stands for an episode the rank does not open; its label, the rank points that
    // open it, goes with it, and the row's heading with the last of them.
    for (std::int32_t i = 0; i < 4; ++i) {
        for (const char* name : {"sprGrayStar", "txtGrayStar"})
            if (sObj* object = Find(name + std::to_string(i)))
                object->SetVisible(profile.mRank <= i);
    }
    if (sObj* heading = Find("txtGrayStars"))
        heading->SetVisible(profile.mRank <= 3);
}

// Runs on pointer events and on each interactive update, so it also catches a point that comes
// under a resting pointer when the show ends. The tooltip flags are set before the early return,
// because the pointer can enter a bar without any change of point.
void CMapMenu::UpdateHover() {
    mTotalHovered = kRatingColumnBox.Contains(mPointerX, mPointerY);
    mLocalHovered = kRankBarBox.Contains(mPointerX, mPointerY);
    sMapPoint* point = PointAt({static_cast<float>(mPointerX), static_cast<float>(mPointerY)});
    if (point == mHovered)
        return;
    if (mHovered != nullptr) {
        // Leaving a point also cancels its press, so a button released after the pointer has moved
        // off and back selects nothing.
        mHovered->flags &= static_cast<std::uint8_t>(~(sMapPoint::kHovered | sMapPoint::kPressed));
        mPressed = false;
    }
    mHovered = point;
    ShowCard(point);
    if (point != nullptr) {
        point->flags |= sMapPoint::kHovered;
        SetPanelTexts(point);
    } else if (mSelected != nullptr) {
        SetPanelTexts(mSelected);
    }
}

void CMapMenu::Update() {
    CBaseMenu::Update();
    // The flag is cleared before the call, so the check that StartShowing put off runs once, on
    // the first update.
    if (mLowRatingPending) {
        mLowRatingPending = false;
        OpenLowRatingIfHeldBack();
    }
    // The clocks advance by a fixed 10 for each call, not by measured time, so the limits below
    // count updates: 500 means 50 of them.
    mClock += 10;
    mCloudClock += 10;
    // The card reaches full opacity in 8 updates, while the tooltips below take 30 to go from 0 to
    // 300 and as many to go back.
    mCardFade = std::min(mCardFade + 32, 255);
    mTotalFade = mTotalHovered ? std::min(mTotalFade + 10, 300) : std::max(mTotalFade - 10, 0);
    mLocalFade = mLocalHovered ? std::min(mLocalFade + 10, 300) : std::max(mLocalFade - 10, 0);
    mCaption.Update();
    StepState();
    UpdateFlyers();
    mParticles->Update();
    mEffects->Update();
    mColumn.Update();
    for (sMapPoint& point : mPoints) {
        point.pulseClock = (point.pulseClock + 10) % 500;
        // A hovered point reaches full growth in 14 updates and shrinks back at the same rate, so
        // a reversal midway goes on from the current size without a jump.
        point.grow =
            point.Has(sMapPoint::kHovered) ? std::min(point.grow + 0.075f, 1.0f) : std::max(point.grow - 0.075f, 0.0f);
    }
}

void CMapMenu::StepState() {
    switch (mState) {
        case kCaption:
            if (mCaption.IsShown() || mCaption.IsIdle())
                StartCoins();
            break;
        case kCoins:
            if (mCoinDeadline < mClock)
                EndCoins();
            break;
        case kMedal:
            // EndCoins sets mClock to 0 on entering this state, so the wait ends on the 81st
            // update, at 810.
            if (mClock > 800)
                RevealMedal();
            break;
        case kBar:
            mBarGrow += 10;
            if (mBarGrow >= kFullBar)
                FinishBar();
            break;
        case kInteractive:
            UpdateHover();
            mSelection.Update();
            break;
        default:
            break;
    }
}

// The coins must be counted and launched before mLastPlayStars is cleared, as the count comes from
// it.
void CMapMenu::StartCoins() {
    sProfile& profile = MapProfile();
    mState = kCoins;
    const std::int32_t coins = CoinFlyerCount(profile);
    for (std::int32_t i = 0; i < coins; ++i)
        AddCoinFlyer(i);
    // Leaves 50 for each coin plus 1000 for the flight: three stars give 9 coins and a deadline of
    // 1450 past the current clock.
    mCoinDeadline = static_cast<std::uint32_t>(coins * 50 + 1000) + mClock;
    // Marks the reward as shown, so the next Build starts interactive.
    profile.mLastPlayStars = 0;
}

void CMapMenu::AddCoinFlyer(std::int32_t i) {
    // On a map without points nothing is selected and no coin flies, but the deadline still runs
    // out and the show goes on.
    if (mSelected == nullptr)
        return;
    const float dy = GameRandomFloat(5.0f);
    const float dx = GameRandomFloat(5.0f);
    const FloatPoint start{static_cast<float>(mSelected->x) + dx, static_cast<float>(mSelected->y) + dy};
    // The last argument staggers the coins in the same steps of 50 that StartCoins allows for: 0,
    // 50, 100, up to 400 for nine.
    cFlyObject* coin = AddFlyer(start, kCoinTarget, 5.0f, mResources.coinClip, i * 50);
    coin->mAcceleration = 0.1f;
    coin->mMaxSpeed = 10.0f;
    coin->mScale = 0.5f;
}

void CMapMenu::EndCoins() {
    const sProfile& profile = MapProfile();
    const std::int32_t newRank = RatingRank(profile.mRating);
    const std::int32_t oldRank = RatingRank(profile.mPreviousRating);
    // The medal stage runs when the rank has risen and the layout has that medal. From rating 34
    // to 35 the rank goes from 1 to 2, so medal 1 is animated. A jump of several ranks animates
    // the highest one, and ShowMedals in RevealMedal uncovers the rest.
    if (oldRank < newRank && newRank >= 1 && mMedals[static_cast<std::size_t>(newRank - 1)] != nullptr) {
        // Restarted to time the medal stage; the cloud has its own clock, so its fade is not
        // disturbed.
        mClock = 0;
        mState = kMedal;
        mMedalShown = mMedals[static_cast<std::size_t>(newRank - 1)];
        const auto* sprite = dynamic_cast<const sObjSprite*>(mMedalShown);
        Image* image = sprite != nullptr ? sprite->mImage : nullptr;
        const FloatPoint middle = Middle(*mMedalShown);
        const cPoolEffect::Rgba from{255, 128, 255, 0};
        const cPoolEffect::Rgba to{255, 128, 255, 255};
        for (std::int32_t i = 0; i < 7; ++i) {
            if (cPoolEffect* effect = mEffects->FindFree()) {
                effect->Start(image, middle, 500, -2.0f * std::numbers::pi_v<float>, 0.0f, 300.0f, -220.0f, from, to,
                              cPoolEffect::kLinear);
                // Timers from 0 down to -420 keep the seven copies from running in step, which
                // makes a trail of the same image.
                effect->timer = -70 * i;
            }
        }
    } else {
        mState = kBar;
    }
    // Needed on both paths: StartShowing left the column at the previous rating.
    mColumn.StartAutoAdd(10);
}

void CMapMenu::RevealMedal() {
    const std::int32_t rank = RatingRank(MapProfile().mRating);
    if (rank > 0 && mMedalShown != nullptr) {
        const FloatPoint middle = Middle(*mMedalShown);
        if (cParticleEmitter* flash = mParticles->FindFreeEmitter())
            flash->Start(0, 1.0f, gFxGlowSpot, cEmitShape::Point(middle.x, middle.y), cEmitShape::Point(0.0f, 0.0f),
                         200, 0, 0);
        Burst(middle, true);
    }
    // From here the medals follow the new rating, and the bar stage starts even when there was no
    // medal to flash.
    ShowMedals(rank);
    mState = kBar;
}

// The common end of the show, reached when the bar is full or from EndShow. It moves the selection
// from the level just played to the one stored in the profile. The low-rating check can run at
// once here, as the screen is already in the widget tree.
void CMapMenu::FinishBar() {
    mBarGrow = kFullBar;
    const sProfile& profile = MapProfile();
    SelectPoint(FindPointOrFirst(profile.mEpisode, profile.mLevel));
    mState = kInteractive;
    OpenLowRatingIfHeldBack();
}

void CMapMenu::EndShow() {
    if (mState == kInteractive)
        return;
    // StartCoins would have cleared the stars, but the show may still be at the caption; left set,
    // they would start it again at the next Build.
    MapProfile().mLastPlayStars = 0;
    FinishBar();
}

void CMapMenu::OpenLowRatingIfHeldBack() {
    const sProfile& profile = MapProfile();
    // The rank must exceed the furthest episode's index: with episode 2 reached, rank 3 passes and
    // rank 2 opens the dialog.
    if (profile.mRank >= static_cast<std::int32_t>(profile.mFurthestEpisode) + 1)
        return;
    mOpenedDialog = kDialogLowRating;
    if (gGameApp != nullptr)
        (new cDialogLowRating("dlgLowRating", kDialogLowRating, this))->Show(this);
}

// Starts one emitter for each of the two spark templates and gives up quietly when the system has
// none free. The flag swaps the order of the ring radii, 0 to 24 for a revealed medal and 24 to 0
// for an arriving coin.
void CMapMenu::Burst(FloatPoint at, bool risingRadii) {
    for (cParticleTemplate* kind : {gFxFireworkSpark, gFxBombSpark}) {
        cParticleEmitter* emitter = mParticles->FindFreeEmitter();
        if (emitter == nullptr)
            return;
        const cEmitShape positions =
            risingRadii ? cEmitShape::Ring(at.x, at.y, 0.0f, 24.0f) : cEmitShape::Ring(at.x, at.y, 24.0f, 0.0f);
        const cEmitShape velocities =
            risingRadii ? cEmitShape::Ring(0.0f, 0.0f, 0.0f, 1.5f) : cEmitShape::Ring(0.0f, 0.0f, 1.5f, 0.0f);
        emitter->Start(100, 50.0f, kind, positions, velocities, 500, 200, 0);
    }
}

// Three sparkles a coin, so the nine coins of a three-star level add 27 to the column.
void CMapMenu::OnFlyArrived(cFlyObject& flyer) {
    for (int i = 0; i < 3; ++i)
        mColumn.AddSparkle();
    Burst(flyer.mPosition, false);
}

void CMapMenu::OnChar(char16_t ch) {
    // The layout's objects get no typed characters on this screen.
    AppendTypedChar(ch);
    // Accepted words may have changed the profile, so the copied grades are read again.
    if (gGameApp != nullptr && gGameApp->CheckCheatWords())
        RefreshGrades();
    if (!MatchTypedWord(u"quibbet"))
        return;
    const sProfile& profile = MapProfile();
    const sMapPoint* current = FindPointOrFirst(profile.mEpisode, profile.mLevel);
    if (current == nullptr)
        return;
    const auto at = static_cast<std::size_t>(current - mPoints.data());
    // Steps to the next point and wraps from the last to the first. The modulo cannot divide by
    // zero, because a non-null current means mPoints has at least one entry.
    SelectPoint(&mPoints[(at + 1) % mPoints.size()]);
    RefreshGrades();
}

// The position is stored during the show too, so the first interactive update starts from where
// the pointer really is.
void CMapMenu::OnMouseMove(std::int32_t x, std::int32_t y) {
    CBaseMenu::OnMouseMove(x, y);
    mPointerX = x;
    mPointerY = y;
    if (mState == kInteractive)
        UpdateHover();
}

void CMapMenu::OnMouseDrag(std::int32_t x, std::int32_t y) {
    CBaseMenu::OnMouseMove(x, y);
    if (mState != kInteractive)
        return;
    mPointerX = x;
    mPointerY = y;
    // Dragging off a pressed point cancels the press here, just as a plain move does.
    UpdateHover();
}

void CMapMenu::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    CBaseMenu::OnMouseDownCode(x, y, clickCode);
    mPointerX = x;
    mPointerY = y;
    if (mState != kInteractive)
        return;
    // Refreshed first, so that the press goes to the point under this position and not to one left
    // from an earlier move.
    UpdateHover();
    if (mHovered != nullptr) {
        mHovered->flags |= sMapPoint::kPressed;
        mPressed = true;
    }
}

void CMapMenu::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    CBaseMenu::OnMouseUpCode(x, y, clickCode);
    mPointerX = x;
    mPointerY = y;
    // mPressed survives only while the pointer stays on the pressed point, so mHovered is still
    // the point where the button went down.
    if (mState != kInteractive || mHovered == nullptr || !mPressed)
        return;
    mHovered->flags &= static_cast<std::uint8_t>(~sMapPoint::kPressed);
    mPressed = false;
    SelectPoint(mHovered);
    ShowScoreCaption(mHovered);
}

void CMapMenu::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    const auto map = static_cast<std::int32_t>(ScreenSlot::Map);
    if (name == "btnPlay") {
        // The show would choose the level in the profile while the loading thread builds the shop
        // from it: it ends first, and a notice it opens is read before anything loads.
        const std::int32_t opened = mOpenedDialog;
        EndShow();
        // A changed id means that EndShow opened the low-rating dialog, so loading is left for
        // another press. By then the map is interactive, EndShow does nothing and the id stays the
        // same.
        if (mOpenedDialog != opened)
            return;
        (void)SaveProfiles();
        mOpenedDialog = kDialogLoadLevel;
        if (gGameApp != nullptr)
            (new CLoadingLevelDialog("dlgLoadLevel", kDialogLoadLevel, static_cast<std::int32_t>(ScreenSlot::Shop),
                                     map))
                ->Show(this);
    } else if (name == "btnMenu") {
        if (gGameApp != nullptr)
            gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::MainMenu), map);
    } else if (name == "btnTrophy") {
        mOpenedDialog = kDialogTrophy;
        if (gGameApp != nullptr)
            (new CDialogTrophy("dlgTrophy", kDialogTrophy, CDialogTrophy::kAlbumOnly))->Show(this);
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void CMapMenu::Draw(Graphics& g) {
    const GameGraphicsScope scope(g);
    CBaseMenu::Draw(g);
    const sProfile& profile = MapProfile();
    for (const sMapPoint& point : mPoints)
        point.Draw(g, 255, profile, mResources.flags);
    DrawScoreCloud(g);
    mCaption.Draw(g);
    DrawSelectedFlag(g);
    DrawRankBar(g);
    mColumn.Draw(g);
    DrawTooltip(g, {950.0f, 423.0f}, mTotalFade, mTotalText, mResources.totalSymbol);
    DrawTooltip(g, {950.0f, 155.0f}, mLocalFade, mLocalText, mResources.localSymbol);
    DrawFlyers(g);
    mEffects->Draw(g);
    mParticles->Draw(g);
    if (mBorder != nullptr) {
        for (const FloatPoint& at : mBorderPoints)
            g.DrawImage(mBorder, static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    }
    mCard.Draw(g, FONT_BLUE_BOLD, FONT_GENERAL, mCardFade);
    g.SetColorizeImages(false);
}

// mCloud is the centre of the plate, so half the image size is taken off to get the corner.
Rect CMapMenu::ScorePlate() const {
    const Image* cloud = mResources.moneyCloud;
    if (!mCloudShown || cloud == nullptr)
        return {};
    const std::int32_t w = cloud->GetCelWidth();
    const std::int32_t h = cloud->GetCelHeight();
    return {static_cast<std::int32_t>(mCloud.x) - w / 2, static_cast<std::int32_t>(mCloud.y) - h / 2, w, h};
}

void CMapMenu::DrawScoreCloud(Graphics& g) const {
    Image* cloud = mResources.moneyCloud;
    if (!mCloudShown || cloud == nullptr)
        return;
    g.SetDrawMode(kDrawNormal);
    const Rect plate = ScorePlate();
    const std::int32_t left = plate.mX;
    const std::int32_t top = plate.mY;
    // For the first 20 updates the cloud is drawn twice, once growing and once at full size, both
    // with the same rising opacity. At clock 100, t is 0.5 and the alpha 128.
    if (mCloudClock < 200) {
        g.SetColorizeImages(true);
        const float t = static_cast<float>(mCloudClock) / 200.0f;
        g.SetColor(Color(255, 255, 255, static_cast<std::int32_t>(std::lround(t * 255.0f))));
        LazyTransform transform;
        transform.Scale(t, t);
        g.DrawImageTransform(cloud, transform, mCloud.x, mCloud.y);
        g.DrawImage(cloud, left, top);
        g.SetColorizeImages(false);
    } else {
        g.SetColorizeImages(false);
        g.DrawImage(cloud, left, top);
    }
}

void CMapMenu::DrawSelectedFlag(Graphics& g) const {
    if (mSelected == nullptr)
        return;
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    // Resets the colour, since the cloud may have left a partly transparent one that would tint
    // the flag.
    g.SetColor(gWhiteColor);
    const std::int32_t x = mSelected->x;
    const std::int32_t y = mSelected->y;
    if (mResources.flagGlow != nullptr)
        g.DrawImage(mResources.flagGlow, x - 19, y - 72);
    if (mResources.flagStock != nullptr)
        g.DrawImage(mResources.flagStock, x - 5, y - 61);
    // The frame changes every 50 clock units and the eight frames repeat after 400: at 430 it is 8
    // % 8 = 0.
    if (mResources.flagSmall != nullptr)
        g.DrawImageCelRC(mResources.flagSmall, x - 6, y - 60, 0, static_cast<std::int32_t>((mClock / 50) % 8));
}

void CMapMenu::DrawRankBar(Graphics& g) const {
    g.SetColor(gWhiteColor);
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    Image* bar = mResources.bar;
    if (bar == nullptr)
        return;
    const std::int32_t h = bar->GetCelHeight();
    // Points are clamped to 0..80 and the result scaled by the growth. An image 200 high with 40
    // points gives 100, and 50 when mBarGrow is 250.
    const std::int32_t f =
        h * std::clamp(MapProfile().mRankPoints, 0, kMaxRankPoints) / kMaxRankPoints * mBarGrow / kFullBar;
    // The bottom edge stays at 151 + h while the top rises: for h 200 and f 50 the strip covers y
    // 301 to 351.
    if (f > 0)
        g.DrawImageRegion(bar, 951, h - f + 151, Rect(0, 0, bar->GetCelWidth(), f));
}

// Draws the cloud with its bottom edge on the anchor and the icon and text inside it. Missing
// images count as size 0, so the text still appears without them.
void CMapMenu::DrawTooltip(Graphics& g, FloatPoint anchor, std::int32_t fade, const std::u16string& text,
                           Image* icon) const {
    if (fade <= 0 || FONT_BLUE_BOLD == nullptr)
        return;
    g.SetDrawMode(kDrawNormal);
    g.SetFont(FONT_BLUE_BOLD);
    g.SetColorizeImages(true);
    const std::int32_t tw = g.StringWidth(text);
    // The fade runs to 300 and is scaled to an alpha of 255, so 150 gives 127.
    g.SetColor(Color(255, 255, 255, fade >= 300 ? 255 : fade * 255 / 300));
    Image* cloud = mResources.moneyCloud;
    const std::int32_t cw = cloud != nullptr ? cloud->GetCelWidth() : 0;
    const std::int32_t ch = cloud != nullptr ? cloud->GetCelHeight() : 0;
    const std::int32_t iw = icon != nullptr ? icon->GetCelWidth() : 0;
    const auto ax = static_cast<std::int32_t>(anchor.x);
    const auto ay = static_cast<std::int32_t>(anchor.y);
    if (cloud != nullptr)
        g.DrawImage(cloud, ax - cw / 2, ay - ch);
    // Centres icon, a gap of 2 and text as one row, then shifts it 8 to the left. With a text 60
    // wide and an icon of 20, the row starts 49 left of the anchor and the text 22 further on.
    const std::int32_t ix = ax - (tw + iw + 2) / 2 - 8;
    if (icon != nullptr)
        g.DrawImage(icon, ix, ay - ch + 12);
    g.WriteString(text, ix + iw + 2, ay - ch + 35, -1, -1);
    g.SetColorizeImages(false);
}

} // namespace Orvel
