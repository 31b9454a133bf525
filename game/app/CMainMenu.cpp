/*
 * Runs the title screen: button routing, the menu animation and a draw path that repaints little
 * more than what moved. Update steps the figure, particles and glows unless mDialogOpen is set,
 * and only then marks the changed places. DrawLayout keeps a copy of the settled layout in
 * mBackdrop and puts it back under the moving parts. The name and player dialogs set mDialogOpen,
 * and RefreshWelcome clears it, so the animation stays stopped until that is called.
 */
#include "game/app/CMainMenu.h"

#include <numbers>
#include <utility>

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/CDialogExit.h"
#include "game/app/CDialogHighscore.h"
#include "game/app/CDialogName.h"
#include "game/app/CDialogOptions.h"
#include "game/app/CDialogPlayer.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/CLoadingLevelDialog.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/HighScores.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/GameRandom.h"
#include "game/objects/sObjText.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

// Taken off mEffectCountdown by an animated update: from 1000 it takes 100 updates to reach 0, and
// the next one starts a glow.
constexpr std::int32_t kTickMs = 10;

} // namespace

CMainMenu::CMainMenu(std::string_view layoutName) : CBaseMenu(layoutName) {
    mEffects.Init(kEffectCount);
    RefreshWelcome();
    mHero.Load();
    mEffectCountdown = 0;
    LoadLogo();
}

CMainMenu::~CMainMenu() {
    DeleteImage(std::move(mLogo));
    DeleteImage(std::move(mLogoHoverImage));
    mHero.ReleaseImages();
    // The particle manager is global and outlives the menu, so its particles have to be stopped
    // here.
    gParticleManager.StopAll();
    mEffects.Free();
}

// The logo needs both images or is left out. mLogoPresent is set only when both have loaded, which
// lets Draw use either one without a null test.
void CMainMenu::LoadLogo() {
    if (!FileExists(kLogoHoverFile) || !FileExists(kLogoFile))
        return;
    mLogo = LoadImageOrWarn(kLogoFile);
    mLogoHoverImage = LoadImageOrWarn(kLogoHoverFile);
    if (!mLogo || !mLogoHoverImage) {
        DeleteImage(std::move(mLogo));
        DeleteImage(std::move(mLogoHoverImage));
        return;
    }
    mLogoPresent = 1;
    mLogoRight = kLogoRight;
    mLogoBottom = kLogoBottom;
    // The logo is anchored at its bottom right corner: with a cel 200 wide, the left edge is 974 -
    // 200 = 774.
    mLogoLeft = kLogoRight - mLogo->GetCelWidth();
    mLogoTop = kLogoBottom - mLogo->GetCelHeight();
    mLogoHover = 0;
}

void CMainMenu::RefreshWelcome() {
    mDialogOpen = 0;
    // The kept picture still contains the old greeting, so it cannot be used after the text
    // changes.
    mBackdrop.Drop();
    auto* welcome = dynamic_cast<sObjText*>(Find("welcome"));
    if (welcome == nullptr)
        return;
    // The layout's text is remembered before a name is added; appending to mText itself would pile
    // up names with each refresh.
    if (mWelcomeTemplate.empty())
        mWelcomeTemplate = welcome->mText;
    if (const sProfile* profile = CurrentProfile())
        welcome->mText = mWelcomeTemplate + u" " + std::u16string(profile->Name());
}

void CMainMenu::OnAttached(WidgetManager* manager) {
    CBaseMenu::OnAttached(manager);
    mBackdrop.Drop();
    RefreshWelcome();
}

bool CMainMenu::InLogo(std::int32_t x, std::int32_t y) const {
    // The right and bottom edges lie outside: x = 973 can hit, x = 974 cannot.
    return mLogoPresent != 0 && mLogoLeft <= x && x < mLogoRight && mLogoTop <= y && y < mLogoBottom;
}

void CMainMenu::OnMouseMove(std::int32_t x, std::int32_t y) {
    CBaseMenu::OnMouseMove(x, y);
    mLogoHover = InLogo(x, y) ? 1 : 0;
}

void CMainMenu::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    CBaseMenu::OnMouseUpCode(x, y, clickCode);
    // A release over the logo is enough, whatever the click code and wherever the press began.
    if (InLogo(x, y) && FileExists(kWebsiteFile) && gGameApp != nullptr)
        (void)gGameApp->OpenUrlInBrowser(kWebsiteFile, false);
}

void CMainMenu::ShowDialog(CBaseDialog* dialog) {
    dialog->Show(this);
}

void CMainMenu::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    if (name == "btnStart") {
        const sProfile* profile = CurrentProfile();
        if (profile == nullptr)
            return;
        // A first play goes straight to loading the level. Later the map follows, unless
        // ShowEpisodeSlideOnce returns true; then no switch is made here.
        if (profile->mFirstPlay != 0) {
            ShowDialog(new CLoadingLevelDialog("dlgLoadLevel", kDialogLoadLevel,
                                               static_cast<std::int32_t>(ScreenSlot::Level),
                                               static_cast<std::int32_t>(ScreenSlot::MainMenu)));
        } else if (gGameApp != nullptr && !ShowEpisodeSlideOnce(static_cast<std::int32_t>(ScreenSlot::MainMenu))) {
            gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Map),
                               static_cast<std::int32_t>(ScreenSlot::MainMenu));
        }
    } else if (name == "btnOptions") {
        ShowDialog(new CDialogOptions("dlgOptions", kDialogOptions));
    } else if (name == "btnExit") {
        ShowDialog(new CDialogExit("dlgExit", kDialogExit));
    } else if (name == "btnWelcome") {
        ShowDialog(new CDialogPlayer("dlgPlayer", kDialogPlayer, nullptr));
        mDialogOpen = 1;
    } else if (name == "btnHighscore") {
        ShowDialog(new CDialogHighscore("dlgScores", kDialogScores, 0));
    } else if (name == "btnTrophy") {
        ShowDialog(new CDialogTrophy("dlgTrophy", kDialogTrophy, CDialogTrophy::kAlbumOnly));
    }
}

void CMainMenu::StartBackgroundEffect() {
    cPoolEffect* effect = mEffects.FindFree();
    // The four numbers are drawn before the test for a free effect, so a call uses up the same
    // amount of the random sequence even when the pool is full.
    const std::int32_t r1 = NextRandom15();
    const std::int32_t r2 = NextRandom15();
    const std::int32_t r3 = NextRandom15();
    const std::int32_t r4 = NextRandom15();
    if (effect == nullptr)
        return;
    constexpr float kPi = std::numbers::pi_v<float>;
    const float rotation = ScaleRandom15Float(r1, kPi / 2.0f);
    const std::int32_t hueA = ScaleRandom15(r2, 255);
    const std::int32_t hueB = ScaleRandom15(r3, 255);
    const std::int32_t duration = 4000 + ScaleRandom15(r4, 1200);
    Image* rays = gGameData != nullptr ? gGameData->GetImage(GameImage::RainbowRays) : nullptr;
    // The start and end angles are one full turn apart.
    effect->Start(rays, FloatPoint{160.0f, 110.0f}, duration, rotation, rotation + 2.0f * kPi, 200.0f, 200.0f,
                  {hueB, 128, 128, 0}, {hueA, 128, 128, 128}, cPoolEffect::kNoFlags);
}

void CMainMenu::Update() {
    // Cleared before the base update so that only a request made during this update leads to
    // marking.
    mMarkingDue = false;
    CBaseMenu::Update();
    if (mDialogOpen == 0) {
        if (mEffectCountdown > 0) {
            mEffectCountdown -= kTickMs;
        } else {
            StartBackgroundEffect();
            mEffectCountdown = kEffectInterval;
        }
        mHero.Update();
        gParticleManager.Update();
        mEffects.Update();
        mMovedSinceMarking = true;
    }
    // Marked once they moved: the frame drawn after this update shows them where they are now.
    if (mMarkingDue)
        MarkMoving();
    // With the name or player dialog open, no further dialog is put on top by the checks below.
    if (mDialogOpen != 0)
        return;
    const bool faderIdle = gGameApp == nullptr || gGameApp->IsFaderIdle();
    // Both automatic dialogs wait for the fader and switch off their own trigger: this one clears
    // gShowHighScores, the name dialog sets mDialogOpen. Otherwise the next update would open
    // another.
    if (gShowHighScores != 0 && faderIdle) {
        auto* scores = new CDialogHighscore("dlgScores", kDialogScores, AddHighScore());
        scores->SetHighlight(true);
        ShowDialog(scores);
        gShowHighScores = 0;
        return;
    }
    if (CurrentProfile() == nullptr && faderIdle) {
        ShowDialog(new CDialogName("dlgName", kDialogName, nullptr));
        mDialogOpen = 1;
    }
}

// Only notes the request; marking at this point would use the places from before the animation
// step.
void CMainMenu::InvalidateUpdated() {
    mMarkingDue = true;
}

// While the layout stands still only the figure, the glows and the particles move: their places
// before and now are drawn again, each a part of its own (they lie far apart), the figure's only
// when its picture changed, under a dialog too (a part drawn alone gives the whole draw's pixels,
// so the dialog drawn again over it looks as before). Under a dialog that stops them nothing moves
// and nothing is marked.
void CMainMenu::MarkMoving() {
    const cMenuHero::Look hero = mHero.CurrentLook();
    const Rect glows = mEffects.Bounds();
    const bool settled = LayoutSettled();
    // Read and cleared together, so movement from updates that marked nothing still counts at the
    // next marking.
    const bool moved = std::exchange(mMovedSinceMarking, false);
    if (!settled) {
        mBackdrop.Drop();
        mBackdropRefused = false;
    }
    // The layout's picture is kept from a frame that draws it whole.
    const bool backdropWanted = settled && !mBackdrop.IsKept() && !mBackdropRefused;
    // Active particles have no bounds here, so their movement redraws the whole screen.
    // mBackdropRefused keeps a failed save from asking for a whole redraw at every marking.
    if (!settled || backdropWanted || (moved && gParticleManager.ActiveParticleCount() > 0)) {
        mHeroLast = hero;
        mGlowsLast = glows;
        Invalidate();
        return;
    }
    if (hero != mHeroLast)
        InvalidatePart(hero.bounds.Union(mHeroLast.bounds));
    if (moved)
        InvalidatePart(glows.Union(mGlowsLast));
    // Stored on the whole-screen path above as well, so the next partial marking covers the places
    // last marked.
    mHeroLast = hero;
    mGlowsLast = glows;
}

// While the layout stands still its picture is kept from a frame that drew it whole, and put back
// under the parts that move by a plain copy instead of drawing each of its pictures again.
void CMainMenu::DrawLayout(Graphics& g) {
    Image* screen = g.mDestImage;
    // The copy is tied to the screen's own coordinates, so a shifted draw or one without a target
    // image draws the layout normally.
    if (!LayoutSettled() || screen == nullptr || g.mTransX != 0.0f || g.mTransY != 0.0f) {
        mBackdrop.Drop();
        CBaseMenu::Draw(g);
        return;
    }
    if (mBackdrop.Restore(*screen, g.mClipRect))
        return;
    CBaseMenu::Draw(g);
    const Rect whole(0, 0, screen->GetWidth(), screen->GetHeight());
    // Only a draw whose clip covers the whole screen may be saved: on a 1024x768 screen, a 300x200
    // clip would leave the rest of the copy stale. Draw calls this before adding the logo, figure
    // and glows, so they stay out of the copy.
    if (g.mClipRect.Intersection(whole) == whole && !mBackdropRefused)
        mBackdropRefused = !mBackdrop.Save(*screen);
}

void CMainMenu::Draw(Graphics& g) {
    const GameGraphicsScope scope(g);
    DrawLayout(g);
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    g.SetColor(Color(255, 255, 255, 255));
    if (mLogoPresent != 0) {
        if (mLogoHover != 0) {
            // The hover image is centred on the normal logo: with edges 774 and 974 the middle is
            // 874, and an image 240 wide starts at 754.
            const std::int32_t x = (mLogoLeft + mLogoRight) / 2 - mLogoHoverImage->GetCelWidth() / 2;
            const std::int32_t y = (mLogoTop + mLogoBottom) / 2 - mLogoHoverImage->GetCelHeight() / 2;
            g.DrawImage(mLogoHoverImage.get(), x, y);
        } else {
            g.DrawImage(mLogo.get(), mLogoLeft, mLogoTop);
        }
    }
    mHero.Draw();
    gParticleManager.Draw(g);
    mEffects.Draw(g);
}

} // namespace Orvel
