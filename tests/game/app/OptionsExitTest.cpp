/*
 * Drives the options and exit dialogs through the fixture's application with simulated pointer
 * input, then checks the widgets, the profile, the globals and the application's own state against
 * each other. The options tests set the profile or screen flags first and open the dialog
 * afterwards, because the opened dialog has to show those values. Changes are expected at once,
 * while a slider is still held or right after a box is pressed. The exit tests follow the choice
 * on to the fader, which carries quitting as a change of screen slot.
 */
#include "FrontFixture.h"
#include "game/app/CDialogExit.h"
#include "game/app/CDialogOptions.h"
#include "game/app/DialogIds.h"
#include "game/objects/sObjButton.h"
#include "game/objects/sObjCheck.h"
#include "game/objects/sObjProgress.h"

namespace Orvel {
namespace {

class Options : public Test::FrontFixture {
protected:
    Options() {
        // GoogleTest's ASSERT macros return from the function and so cannot be used in a
        // constructor; a failure here is recorded and the construction goes on.
        EXPECT_TRUE(CreateProfile(u"Ann"));
        profile = CurrentProfile();
    }
    // Null if the named object is of another type, since the cast is checked; the tests
    // dereference the result directly.
    sObjCheck* Box(std::string_view name) const { return dynamic_cast<sObjCheck*>(Object(kDialogOptions, name)); }
    // A point on a slider at the fraction of its length.
    std::pair<std::int32_t, std::int32_t> SliderPoint(std::string_view name, float fraction) const {
        // Interpolates x between corners 0 and 1 and takes y halfway between corners 0 and 3. With
        // x from 100 to 300, the fraction 0.25 gives 150. Cutting to whole pixels loses part of
        // the fraction, so the tests compare values within 0.02.
        const sObj* slider = Object(kDialogOptions, name);
        const auto& q = slider->mQuad.corners;
        return {static_cast<std::int32_t>(q[0].x + (q[1].x - q[0].x) * fraction),
                static_cast<std::int32_t>((q[0].y + q[3].y) / 2)};
    }
    sProfile* profile = nullptr;
};

TEST_F(Options, SlidersChangeTheVolumesWhileDragged) {
    profile->mSoundVolume = 0.5f;
    profile->mMusicVolume = 0.25f;
    Open(new CDialogOptions("dlgOptions", kDialogOptions));
    EXPECT_FLOAT_EQ(dynamic_cast<sObjProgress*>(Object(kDialogOptions, "progSound"))->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<sObjProgress*>(Object(kDialogOptions, "progMusic"))->GetValue(), 0.25f);
    WidgetManager& manager = app->GetWidgetManager();
    struct Drag {
        const char* slider;
        float* kept;
        // A pointer to the getter of the volume in force, so one loop can compare either slider's
        // profile field with what the application really uses.
        double (OrvelAppBase::*applied)();
    };
    for (const auto& [slider, kept, applied] :
         {Drag{"progSound", &profile->mSoundVolume, &OrvelAppBase::GetSoundVolume},
          Drag{"progMusic", &profile->mMusicVolume, &OrvelAppBase::GetMusicVolume}}) {
        SCOPED_TRACE(slider);
        const auto [x0, y] = SliderPoint(slider, 0.25f);
        manager.HandleMouseMove(x0, y);
        (void)manager.HandleMouseDown(x0, y, 1);
        EXPECT_NEAR(*kept, 0.25f, 0.02f);
        const auto [x1, y1] = SliderPoint(slider, 0.75f);
        manager.HandleMouseDrag(x1, y1);
        // The button is still down here, so the value must come from the drag itself and not from
        // the release.
        EXPECT_NEAR(*kept, 0.75f, 0.02f) << "before the release";
        EXPECT_NEAR((app.get()->*applied)(), *kept, 1e-6);
        (void)manager.HandleMouseUp(x1, y1, 1);
    }
}

TEST_F(Options, CursorAndTipsBoxes) {
    gCustomCursors = 1;
    profile->mTips = 1;
    Open(new CDialogOptions("dlgOptions", kDialogOptions));
    EXPECT_TRUE(Box("btnCustomCursor")->IsChecked());
    EXPECT_TRUE(Box("btnTips")->IsChecked());
    Press("btnCustomCursor");
    EXPECT_EQ(gCustomCursors, 0);
    EXPECT_EQ(profile->mCustomCursors, 0);
    EXPECT_FALSE(app->CustomCursorsOn());
    Press("btnTips");
    EXPECT_EQ(profile->mTips, 0);
    Press("btnCustomCursor");
    EXPECT_EQ(gCustomCursors, 1);
    EXPECT_EQ(profile->mCustomCursors, 1);
    EXPECT_TRUE(app->CustomCursorsOn());
    // Nothing of it is a click of the dialog.
    EXPECT_NE(Dialog(kDialogOptions), nullptr);
    Click("btnOk");
    EXPECT_EQ(Dialog(kDialogOptions), nullptr);
    // Three box presses came before this, yet only the OK button counts as a click with a sound.
    EXPECT_EQ(app->ClickSounds(), 1u);
}

TEST_F(Options, FullScreenFollowsTheRealModeAndIsRefusedWhereAWindowCannotBe) {
    struct Case {
        const char* what;
        bool windowed;
        bool windowedImpossible;
        bool fullScreenImpossible;
        bool shownChecked;
        bool afterPressChecked;
        std::int32_t modeChanges;
        bool notice;
    };
    const Case cases[] = {
        {"windowed: the box is off and turns full screen on", true, false, false, false, true, 1, false},
        {"full screen: the box is on and goes to a window", false, false, false, true, false, 1, false},
        {"no window possible: the box snaps back with a notice", false, true, false, true, true, 0, true},
        {"no full screen possible: no box", true, false, true, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The application outlives each case, so mode changes recorded by the previous one would
        // spoil the count.
        app->modeChanges.clear();
        profile->mFullScreen = c.windowed ? 1 : 0; // the stored wish differs from the mode
        app->SetScreenFlags(c.windowed, c.windowedImpossible, c.fullScreenImpossible);
        Open(new CDialogOptions("dlgOptions", kDialogOptions));
        // Opening the dialog writes the real mode over the stored wish: in the windowed rows the 1
        // set above becomes 0.
        EXPECT_EQ(profile->mFullScreen, c.windowed ? 0 : 1);
        sObjCheck* box = Box("btnFullscreen");
        // Without a possible full screen both the box and its label are hidden and nothing is
        // pressed, so the row's remaining expectations are not consulted.
        if (c.fullScreenImpossible) {
            EXPECT_FALSE(box->mVisible);
            EXPECT_FALSE(Object(kDialogOptions, "txtFullscreen")->mVisible);
        } else {
            EXPECT_EQ(box->IsChecked(), c.shownChecked);
            Press("btnFullscreen");
            EXPECT_EQ(box->IsChecked(), c.afterPressChecked);
            // Fatal on a mismatch, because the checks below index the first recorded change.
            ASSERT_EQ(static_cast<std::int32_t>(app->modeChanges.size()), c.modeChanges);
            if (c.modeChanges > 0) {
                EXPECT_EQ(app->modeChanges[0].windowed, !c.afterPressChecked);
                EXPECT_TRUE(app->modeChanges[0].want3D);
                EXPECT_FALSE(app->modeChanges[0].force);
                EXPECT_EQ(gFullScreen, c.afterPressChecked ? 1 : 0);
                EXPECT_EQ(profile->mFullScreen, c.afterPressChecked ? 1 : 0);
            }
            Tick(kFade);
            EXPECT_EQ(Dialog(kDialogForceFullScreen) != nullptr, c.notice);
            if (c.notice) {
                Click("btnOk");
                EXPECT_EQ(Dialog(kDialogForceFullScreen), nullptr);
                // Closing the notice must hand the focus back to the options, which stayed open
                // beneath it.
                EXPECT_EQ(app->GetWidgetManager().mFocusWidget, Dialog(kDialogOptions));
            }
        }
        // Dialogs are looked up by id, so this one has to go before the next case opens another
        // under the same id.
        app->CloseDialogById(kDialogOptions);
        Tick();
    }
}

TEST_F(Options, CreditsOpenOverTheOptionsWithoutASound) {
    Open(new CDialogOptions("dlgOptions", kDialogOptions));
    Press("btnCredits");
    Tick(kFade);
    EXPECT_NE(Dialog(kDialogCredits), nullptr);
    EXPECT_NE(Dialog(kDialogOptions), nullptr);
    EXPECT_EQ(app->ClickSounds(), 0u);
    // The options have a button of this name too; the click must reach the credits on top and
    // leave the options open.
    Click("btnOk");
    EXPECT_EQ(Dialog(kDialogCredits), nullptr);
    EXPECT_NE(Dialog(kDialogOptions), nullptr);
    EXPECT_EQ(Dialog(kDialogOptions)->ClickedName(), "") << "the options took no click";
}

// The pointer leaves the window: the button it was on is drawn at rest again, while a slider it
// was dragging keeps its value (its drag follows the pointer back in).
TEST_F(Options, LeavingTheWindowEndsAHoverButNotADrag) {
    profile->mSoundVolume = 0.5f;
    Open(new CDialogOptions("dlgOptions", kDialogOptions));
    WidgetManager& manager = app->GetWidgetManager();
    auto* ok = dynamic_cast<sObjButton*>(Object(kDialogOptions, "btnOk"));
    ASSERT_NE(ok, nullptr);
    (void)manager.HandleMousePosition(static_cast<std::int32_t>(ok->mCenter.x),
                                      static_cast<std::int32_t>(ok->mCenter.y));
    EXPECT_EQ(ok->mState, sObjButton::kHover);
    (void)manager.HandleMouseExit();
    EXPECT_EQ(ok->mState, sObjButton::kNormal);

    // The volume started at 0.5, so 0.75 can only come from this press. The pointer then leaves
    // with the button still held, and the value must stay.
    const auto [x, y] = SliderPoint("progSound", 0.75f);
    (void)manager.HandleMousePosition(x, y);
    (void)manager.HandleMouseDown(x, y, 1);
    ASSERT_NEAR(profile->mSoundVolume, 0.75f, 0.02f);
    (void)manager.HandleMouseExit();
    EXPECT_NEAR(profile->mSoundVolume, 0.75f, 0.02f);
    (void)manager.HandleMouseUp(x, y, 1);
}

class Exit : public Test::FrontFixture {};

TEST_F(Exit, YesQuitsThroughTheFaderAnyOtherButtonOnlyCloses) {
    Open(new CDialogExit("dlgExit", kDialogExit));
    Click("btnNo");
    EXPECT_EQ(Dialog(kDialogExit), nullptr);
    EXPECT_TRUE(app->GetFader()->IsIdle());

    Open(new CDialogExit("dlgExit", kDialogExit));
    Click("btnYes");
    EXPECT_EQ(Dialog(kDialogExit), nullptr);
    // The dialog is already gone while the fader is still fading out: quitting is a pending change
    // from the main menu's slot to the quit slot.
    EXPECT_EQ(app->GetFader()->GetState(), CFade::kFadingOut);
    EXPECT_EQ(app->GetFader()->GetNewSlot(), static_cast<std::int32_t>(ScreenSlot::Quit));
    EXPECT_EQ(app->GetFader()->GetOldSlot(), static_cast<std::int32_t>(ScreenSlot::MainMenu));
    // One sound for each of the two answers, No and Yes.
    EXPECT_EQ(app->ClickSounds(), 2u);
}

} // namespace
} // namespace Orvel
