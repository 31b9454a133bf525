/*
 * Drives the application's own handlers and checks the globals, volumes, profile values and music
 * fades they leave behind. A test gets a new TestGameApp in a folder without game data, and the
 * fixture first sets the process-wide state the handlers read, because that state outlives a test.
 * Music is observed by swapping in a FadeRecorder, which turns fades into strings that are
 * compared as one ordered list. The typed-word test also goes through the global character buffer,
 * which it empties itself.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/MusicInterface.h"
#include "game/app/GameApp.h"
#include "game/objects/TypedWords.h"
#include "game/services/CBaseMenu.h"
#include "game/services/GameGlobals.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "support/TestApp.h"

namespace Orvel {
namespace {

// A music interface that keeps the fades it was asked for.
class FadeRecorder : public MusicInterface {
public:
    // Entries stay in call order, so a test compares the whole sequence at once. std::to_string
    // writes a double with six decimals, which is why a step of 0.01 reads "0.010000".
    std::vector<std::string> calls;
    void FadeIn(std::int32_t id, std::int32_t, double step, bool noLoop) override {
        calls.push_back("in " + std::to_string(id) + " " + std::to_string(step) + (noLoop ? " once" : ""));
    }
    void FadeOut(std::int32_t id, bool, double step) override {
        calls.push_back("out " + std::to_string(id) + " " + std::to_string(step));
    }
};

class TestGameApp : public GameApp {
public:
    using GameApp::GameApp;
    // The application owns the recorder, so the returned pointer is good only while the
    // application lives and keeps this interface. The raw pointer is read before the move because
    // the move leaves the local unique_ptr null.
    FadeRecorder* UseFadeRecorder() {
        auto recorder = std::make_unique<FadeRecorder>();
        FadeRecorder* kept = recorder.get();
        mMusicInterface = std::move(recorder);
        return kept;
    }
    // Sets the flag without running a load; GetCommandSoundId answers -1 until it is set.
    void FinishFirstLoad() { mLoadingFinished = true; }
};

class PausedScreen : public CBaseMenu {
public:
    PausedScreen() : CBaseMenu("no such layout") {}
};

// The game application in a folder without game data: the constructor finds no description
// data, so only what needs none is used.
class GameAppNoData : public Orvel::Test::AppFixture {
protected:
    // The starting folder is saved before the change, and the application is made after it, so
    // that its constructor looks for data in the temporary folder.
    GameAppNoData() : mStart(std::filesystem::current_path()) {
        std::filesystem::current_path(mFolder.Path());
        app = std::make_unique<TestGameApp>(Environment());
        gStartupStage = 0;
        gLevelInPlay = 0;
        gFocusLost = 0;
        gPauseDim = 0;
        gMusicOverride = -1;
        gProfiles.Clear();
    }
    // The application is destroyed by hand first, while the profiles and the working folder are
    // still those it ran with. The working folder is changed back before the base class's members
    // are destroyed.
    ~GameAppNoData() override {
        app.reset();
        gProfiles.Clear();
        std::filesystem::current_path(mStart);
    }
    std::unique_ptr<TestGameApp> app;

private:
    std::filesystem::path mStart;
};

TEST_F(GameAppNoData, AMissingDescriptionFileIsFatal) {
    EXPECT_NE(app->StartFailure().find("data\\data.dtm"), std::string::npos);
    // The exit arrives as an ExitCalled exception instead of ending the test process, so reaching
    // FAIL means that InitializeApplication returned.
    try {
        app->InitializeApplication();
        FAIL() << "the start went on";
    } catch (const Orvel::Test::ExitCalled& exit) {
        EXPECT_NE(exit.code, 0);
    }
    EXPECT_NE(mBoxLog.str().find("data\\data.dtm"), std::string::npos) << mBoxLog.str();
}

TEST_F(GameAppNoData, FocusLossPausesAndMutes) {
    struct Case {
        const char* what;
        std::int32_t stage;
        bool profile;
        double soundAfterLoss;
        double soundAfterGain;
        double musicAfterGain;
    };
    // In stage 1 a focus loss leaves the volumes alone. In stage 2 the sound drops to 0, and the
    // gain sets both volumes anew: 0.7 and 0.5 without a profile, otherwise the profile's own.
    const Case cases[] = {
        {"before the loading screen offered its button", 1, false, 0.33, 0.33, 0.44},
        {"no profile", 2, false, 0.0, 0.7, 0.5},
        {"the profile's volumes", 2, true, 0.0, 0.25, 0.75},
    };
    for (const Case& c : cases) {
        gProfiles.Clear();
        if (c.profile) {
            ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
            gProfiles.Current()->mSoundVolume = 0.25f;
            gProfiles.Current()->mMusicVolume = 0.75f;
        }
        gStartupStage = c.stage;
        // 0.33 and 0.44 match neither the values used without a profile nor the profile's, so a
        // reading after the gain tells where the volume came from.
        app->SetSoundVolume(0.33);
        app->SetMusicVolume(0.44);
        app->OnAppFocusLost();
        EXPECT_EQ(gFocusLost, 1) << c.what;
        EXPECT_NEAR(app->GetSoundVolume(), c.soundAfterLoss, 1e-6) << c.what;
        app->OnAppFocusGained();
        EXPECT_EQ(gFocusLost, 0) << c.what;
        EXPECT_NEAR(app->GetSoundVolume(), c.soundAfterGain, 1e-6) << c.what;
        EXPECT_NEAR(app->GetMusicVolume(), c.musicAfterGain, 1e-6) << c.what;
    }
}

TEST_F(GameAppNoData, FocusLossPausesTheLevelInPlay) {
    auto level = std::make_unique<PausedScreen>();
    PausedScreen* screen = level.get();
    // The slot takes ownership; `screen` stays as a plain pointer for reading the pause flag.
    app->Screens().Put(ScreenSlot::Level, std::move(level));
    gLevelInPlay = 1;
    app->OnAppFocusLost();
    EXPECT_EQ(screen->mPaused, 1);
    app->OnAppFocusGained();
    EXPECT_EQ(screen->mPaused, 0);
    // The fixture set this to 0, so the 1500 comes from the focus handling.
    EXPECT_EQ(gPauseDim, 1500);
}

TEST_F(GameAppNoData, DeveloperKeysConfirmWithTheButtonClickOnceTheSoundsAreBound) {
    // The sound id is a global shared with other tests, so it is put back at the end. The checks
    // between are EXPECTs, which go on after a failure; a failing ASSERT would return before the
    // restore.
    const std::int32_t kept = SOUND_BTN_CLK;
    SOUND_BTN_CLK = 23;
    EXPECT_EQ(app->GetCommandSoundId(), -1) << "the first load has not bound the sounds";
    app->FinishFirstLoad();
    EXPECT_EQ(app->GetCommandSoundId(), 23);
    SOUND_BTN_CLK = kept;
}

TEST_F(GameAppNoData, MusicTracks) {
    FadeRecorder* music = app->UseFadeRecorder();
    ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
    gProfiles.Current()->mEpisode = 2;
    app->PlayEpisodeMusic();
    app->PlayEpisodeMusic();
    // The second request for the track already playing adds no entry.
    EXPECT_EQ(music->calls, std::vector<std::string>{"in 2 0.010000"});
    // Track 0 is a valid override; the fixture's -1 is the value for none.
    gMusicOverride = 0;
    app->PlayEpisodeMusic();
    app->PlayMenuMusic();
    // A typed track stays when the episode changes.
    gProfiles.Current()->mEpisode = 3;
    app->PlayEpisodeMusic();
    // The override 0 replaces track 2, the menu music then plays track 4 in spite of the override,
    // and the last call returns to 0 and not to episode 3's track. Each change fades the old track
    // out before the new one comes in.
    EXPECT_EQ(music->calls,
              (std::vector<std::string>{"in 2 0.010000", "out 2 0.010000", "in 0 0.010000", "out 0 0.010000",
                                        "in 4 0.010000", "out 4 0.010000", "in 0 0.010000"}));
    EXPECT_EQ(app->GetCurrentMusic(), 0);
}

// Typed at the end of the buffer, each word acts once and clears the buffer; others keep it.
TEST_F(GameAppNoData, TypedWordsOfTheApplication) {
    FadeRecorder* music = app->UseFadeRecorder();
    // The buffer is global and the fixture does not clear it, so letters left by another test
    // could otherwise precede the word.
    gTypedChars.clear();
    for (const char16_t c : std::u16string(u"zipdur"))
        AppendTypedChar(c);
    EXPECT_FALSE(app->CheckCheatWords()) << "no player yet";
    ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
    sProfile& ann = *gProfiles.Current();
    ann.mRating = 35;
    ann.mMoney = 250;
    // Only 5 below the largest 32-bit value, so the 100000 added by the second word would overflow
    // without a cap. The money starts at 250 and has room, ending at 100250.
    ann.mTotalScore = std::numeric_limits<std::int32_t>::max() - 5;
    EXPECT_FALSE(app->CheckCheatWords()) << "one letter short";
    EXPECT_EQ(gTypedChars, u"zipdur");

    AppendTypedChar(u'k');
    EXPECT_TRUE(app->CheckCheatWords());
    EXPECT_TRUE(gTypedChars.empty());
    for (const auto& episode : ann.mLevelGrades)
        for (const std::uint8_t grade : episode)
            EXPECT_EQ(grade, 3);
    EXPECT_EQ(ann.mFurthestEpisode, 3u);
    EXPECT_EQ(ann.mFurthestLevel, 9u);
    // The rating from before the word, 35, is kept here when the new one replaces it.
    EXPECT_EQ(ann.mPreviousRating, 35);
    EXPECT_EQ(ann.mRating, 120);
    EXPECT_EQ(ann.mRankPoints, 80);
    EXPECT_EQ(ann.mRank, 4);

    for (const char16_t c : std::u16string(u"plaxe"))
        AppendTypedChar(c);
    EXPECT_TRUE(app->CheckCheatWords());
    EXPECT_EQ(ann.mMoney, 100250);
    EXPECT_EQ(ann.mTotalScore, sProfile::kMaxMoney) << "stops at the top, never wraps";

    for (const char16_t c : std::u16string(u"sworl3"))
        AppendTypedChar(c);
    EXPECT_TRUE(app->CheckCheatWords());
    EXPECT_EQ(gMusicOverride, 2);
    // The word starts its track at once, and no fade-out comes first because nothing was playing.
    EXPECT_EQ(music->calls, std::vector<std::string>{"in 2 0.010000"});
    EXPECT_FALSE(app->CheckCheatWords()) << "the buffer was cleared";
}

} // namespace
} // namespace Orvel
