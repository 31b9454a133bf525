/*
 * Plays the point-clicking figure dialog through its public calls against small data files and
 * checks its state and the result the host receives. The constructor writes prototypes, step files
 * and a layout; OpenFigure builds a dialog from them, PlayStep clicks or spoils one step and lets
 * time run, and RunToReport carries an ended game on to an entry in host.results. Timing is
 * checked by counting updates of 10 ms each. A figure that OpenFigure refuses is never opened and
 * is deleted by the test itself.
 */
#include "game/minigames/CDialogOrigami.h"
#include "engine/graphics/Graphics.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/minigames/MiniGameLauncher.h"
#include "game/minigames/cOrigamiProto.h"

#include "MiniGameFixture.h"

namespace Orvel::Test {
namespace {

// The backdrop "sprBack" at (100, 50); pictures placed 10, 20 into it (offset 5, 5 plus the
// step's own 5, 15); 20 x 20 points. Three steps of two points each, then the finished figure.
// Dumplings and carving read their own one-step-shorter files.
class OrigamiGame : public MiniGameTest {
protected:
    OrigamiGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_origami0]\ntype=mini_origami\npath=data\\mini\\origami0.ini\n"
                                        "[mini_origami1]\ntype=mini_origami\npath=DATA\\MINI\\Origami1.ini\n"
                                        "[mini_pelmen0]\ntype=mini_pelmen\npath=data\\mini\\pelmen0.ini\n"
                                        "[mini_carver0]\ntype=mini_carver\npath=data\\mini\\carver0.ini\n"
                                        "[mini_other0]\ntype=mini_origami\npath=data\\mini\\other0.ini\n");
        Write("data\\mini\\origami0.ini", Ini(3, "o"));
        // The mixed-case name matches the path given in the prototype entry, while the launcher
        // test expects GetProto()->path in lower case, so this entry covers the folding of file
        // names.
        Write("DATA\\MINI\\Origami1.ini", Ini(3, "b"));
        Write("data\\mini\\pelmen0.ini", Ini(2, "p"));
        Write("data\\mini\\carver0.ini", Ini(2, "c"));
        Write("data\\mini\\other0.ini", Ini(1, "x"));
        sizes["point.tga"] = {20, 20};
        sizes["o3.tga"] = {200, 100};
        // The backdrop's fractions must come out as the whole position (100, 50), which takes
        // rounding to the nearest pixel; cutting off the fraction would turn 49.6 into 49 and move
        // every point up by one.
        WriteLayout("dlgOrigami", {{"sprBack", {100.4f, 49.6f}, {900, 700}}, {"sprChar", {0, 0}, {90, 90}}});
        LoadData();
    }
    // `steps` steps with points at (30, 40) and (90, 40) of their picture, then the figure.
    static std::string Ini(int steps, const std::string& picture) {
        std::string ini = "[point]\npoint=point.tga\nselect=select.tga\nwrong=wrong.tga\n[money]\nx=400\ny=600\n"
                          "[offset]\nx=5\ny=5\n";
        // The loop runs one past `steps`, so Ini(3, "o") writes sections 0 to 3 with pictures
        // o0.tga to o3.tga. Section 3 gets no points, and that is what makes it the finished
        // figure.
        for (int i = 0; i <= steps; ++i) {
            ini +=
                "[" + std::to_string(i) + "]\nimage=" + picture + std::to_string(i) + ".tga\nimage_x=5\nimage_y=15\n";
            if (i < steps)
                ini += "x0=30\ny0=40\nx1=90\ny1=40\n";
        }
        return ini;
    }
    CDialogOrigami* OpenFigure(const char* proto = "mini_origami0", const char* layout = "dlgOrigami") {
        auto* figure = new CDialogOrigami(layout, 112, &guest, nullptr, nullptr, proto);
        // An unplayable figure comes back unopened so that a test can look at IsPlayable. The
        // caller then owns it and has to delete it, because no Close will follow.
        if (figure->IsPlayable())
            Open(*figure);
        return figure;
    }
    // Points at a live idle point and clicks it.
    static void HitPoint(CDialogOrigami& figure, const cOrigamiPoint& point) {
        // The move comes first because the hovered point is checked before the press. A failing
        // ASSERT leaves only this helper, so the calling test carries on after it.
        figure.OnMouseMove(point.x, point.y);
        ASSERT_EQ(figure.GetHovered(), &point);
        figure.OnMouseDownCode(point.x, point.y, 1);
        figure.OnMouseUpCode(point.x, point.y, 1);
    }
    // Clicks every point of the step, or misses once when `spoil`, then waits for the next step.
    static void PlayStep(CDialogOrigami& figure, bool spoil) {
        // The index is read before any click, since the loop below waits for it to change. A
        // spoiled step takes the longest, 61 updates for the sign and 62 for the dropped points,
        // 123 in all, so the limit of 200 leaves room and still stops a game that hangs.
        const std::int32_t step = figure.GetStepIndex();
        if (spoil) {
            figure.OnMouseMove(5, 5);
            figure.OnMouseDownCode(5, 5, 1);
        } else {
            // Clicking inside this loop relies on a hit changing only the point's state: the
            // points leave the list in a later Update, not during the press.
            for (const auto& point : figure.GetPoints())
                if (point->state == cOrigamiPoint::kIdle)
                    HitPoint(figure, *point);
        }
        for (int i = 0; i < 200 && figure.GetStepIndex() == step; ++i)
            figure.Update();
    }

    FakeGuest guest{2};
};

TEST_F(OrigamiGame, PointsArePlacedFromTheBackdropAndItsBoxKeepsTheBottomEdge) {
    CDialogOrigami* figure = OpenFigure();
    ASSERT_TRUE(figure->IsPlayable());
    EXPECT_EQ(figure->GetBack().mX, 100);
    EXPECT_EQ(figure->GetBack().mY, 50);
    ASSERT_EQ(figure->GetPoints().size(), 2u);
    const cOrigamiPoint& first = *figure->GetPoints()[0];
    // backdrop + offset + step position + point: 100 + 5 + 5 + 30, 50 + 5 + 15 + 40.
    EXPECT_EQ(first.x, 140);
    EXPECT_EQ(first.y, 110);
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool inside;
    };
    // The 20 x 20 box around (140, 110) covers x from 130 to 149 and y from 100 to 120. The right
    // edge, 150, is outside but the bottom edge, 120, is inside, so the box is one row taller than
    // the picture.
    for (const Case c : {Case{130, 100, true}, Case{149, 120, true}, Case{150, 110, false}, Case{140, 121, false},
                         Case{129, 110, false}, Case{140, 99, false}})
        EXPECT_EQ(first.HitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(figure->GetStepMarkers().size(), 4u) << "one coin per step";
    EXPECT_EQ(figure->GetResult(0), 2) << "preset";
    figure->Close();
}

TEST_F(OrigamiGame, SpoiledStepsDecideTheResultAndFinishedStepsTheTips) {
    struct Case {
        std::array<bool, 3> spoiled;
        std::int32_t result; // reported, after 3 -> 4 and 1 -> 0
        std::int32_t tips;
    };
    // An unspoiled game ends at 3 and is reported as 4, and one spoiled step gives 2. Two and
    // three spoiled steps are both reported as 0, so only the tips, one for each step finished
    // without a miss, tell these cases apart.
    for (const Case& c : {Case{{false, false, false}, 4, 3}, Case{{false, true, false}, 2, 2},
                          Case{{true, true, false}, 0, 1}, Case{{true, true, true}, 0, 0}}) {
        CDialogOrigami* figure = OpenFigure();
        Updates(*figure, 30);
        for (const bool spoil : c.spoiled)
            PlayStep(*figure, spoil);
        EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kFinishedFigure);
        EXPECT_TRUE(figure->IsGameOver());
        ASSERT_TRUE(RunToReport(*figure));
        EXPECT_EQ(host.results.back().a, c.result) << c.tips;
        EXPECT_EQ(figure->GetTips(0), c.tips);
        // The report may come only after the finished figure has been shown for longer than
        // kResultsAfterMs, so the phase timer has to be past that value by now.
        EXPECT_GT(figure->GetPhaseTimer(), CDialogOrigami::kResultsAfterMs);
    }
}

TEST_F(OrigamiGame, PointsStepsAndTheFinishedFigurePlayTheirSounds) {
    // Three steps of two points: every point sounds when hit or dropped, each step change sounds
    // the phase, and the finished figure completes, spoiled or not.
    struct Case {
        std::array<bool, 3> spoiled;
    };
    for (const Case& c : {Case{{false, false, false}}, Case{{false, true, false}}, Case{{true, true, true}}}) {
        // The log is made anew for each case and before the figure opens, so the counts below
        // belong to this one game.
        const MiniGameSoundLog played(dataFolder, *app->sound);
        CDialogOrigami* figure = OpenFigure();
        Updates(*figure, 30);
        PlayStep(*figure, c.spoiled[0]);
        EXPECT_EQ(played.Count(kSoundAction), 2);
        EXPECT_EQ(played.Count(kSoundPhase), 1);
        EXPECT_EQ(played.Count(kSoundComplete), 0);
        PlayStep(*figure, c.spoiled[1]);
        PlayStep(*figure, c.spoiled[2]);
        ASSERT_TRUE(RunToReport(*figure));
        // Three steps of two points give 6 action sounds. Only the two changes between steps sound
        // the phase; the end of the third step sounds the completion instead. Misses add no
        // failure sound, even when all three steps are spoiled.
        EXPECT_EQ(played.Count(kSoundAction), 6);
        EXPECT_EQ(played.Count(kSoundPhase), 2);
        EXPECT_EQ(played.Count(kSoundComplete), 1);
        EXPECT_EQ(played.Count(kSoundFail), 0);
    }
}

TEST_F(OrigamiGame, TheWrongSignLastsUntilTheTimerPassesSixHundred) {
    CDialogOrigami* figure = OpenFigure();
    Updates(*figure, 30);
    figure->OnMouseDownCode(5, 5, 1);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kWrongSign);
    EXPECT_TRUE(figure->ArePressesLocked());
    figure->OnMouseDownCode(6, 6, 1);
    EXPECT_EQ(figure->GetWrongPresses(), 1) << "locked until the next step";
    // Sixty updates bring the timer to exactly 600, which does not yet pass the limit; the next
    // one makes it 610 and takes the sign away.
    Updates(*figure, 60);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kWrongSign);
    Updates(*figure, 1);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kPlaying);
    for (const auto& point : figure->GetPoints())
        EXPECT_EQ(point->state, cOrigamiPoint::kDropped);
    Updates(*figure, 62); // dropped points go after 600 ms, then the next step
    EXPECT_EQ(figure->GetStepIndex(), 1);
    EXPECT_EQ(figure->GetStepsDone(), 0) << "a spoiled step counts for nothing";
    // Presses work during the step change; a miss then starts from the change's 310 ms.
    Updates(*figure, 31);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kPlaying);
    figure->OnMouseDownCode(5, 5, 1);
    // The miss does not restart the timer: 310 ms plus 29 updates is 600, so the sign still shows,
    // and one more update ends it. This sign therefore lasts 30 updates instead of 61.
    Updates(*figure, 29);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kWrongSign);
    Updates(*figure, 1);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kPlaying);
    figure->Close();
}

TEST_F(OrigamiGame, TheWrongSignShakesByTwoFreshDrawsEveryFrameDownFirst) {
    CDialogOrigami* figure = OpenFigure();
    Updates(*figure, 30);
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    // The seed is set after opening and updating, so whatever those steps draw cannot disturb the
    // comparison. Until a sign shows, Draw has to leave it at 99.
    gRandomSeed = 99;
    figure->Draw(g);
    EXPECT_EQ(gRandomSeed.load(), 99) << "no sign, no draws";
    figure->OnMouseDownCode(5, 7, 1);
    ASSERT_EQ(figure->GetPhase(), CDialogOrigami::kWrongSign);
    Generator expected{99};
    for (int frame = 0; frame < 2; ++frame) {
        // The vertical shift must be drawn before the horizontal one, as in the dialog; swapping
        // these two lines would swap the expected values. A shifted draw of 16384 gives 16384 * 3
        // / 32768 = 1.5 pixels.
        const float jy = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
        const float jx = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
        // Both lists are cleared together, because the search below pairs the n-th textured call
        // in mCalls with the n-th entry of mTriangleCalls. Calls left from the previous frame
        // would point it at an old sign.
        screen.mCalls.clear();
        screen.mTriangleCalls.clear();
        figure->Draw(g);
        EXPECT_EQ(gRandomSeed.load(), expected.seed) << frame;
        // The sign's vertices among the triangle calls.
        std::size_t triangles = 0;
        // Starting at the list's size means "not found": if no call names wrong.tga, the ASSERT_LT
        // below fails before the list is indexed.
        std::size_t sign = screen.mTriangleCalls.size();
        for (const std::string& call : screen.mCalls) {
            if (!call.starts_with("DrawTexturedTriangles"))
                continue;
            if (call.find("wrong.tga") != std::string::npos)
                sign = triangles;
            ++triangles;
        }
        ASSERT_LT(sign, screen.mTriangleCalls.size()) << "the sign is drawn";
        ASSERT_FALSE(screen.mTriangleCalls[sign].empty());
        // The first vertex lies 20 pixels left of and above the press at (5, 7), plus the shift. A
        // shift of 1.5 on both axes would put it at (-13.5, -11.5).
        EXPECT_FLOAT_EQ(screen.mTriangleCalls[sign][0].mX, 5.0f + jx - 20.0f) << frame;
        EXPECT_FLOAT_EQ(screen.mTriangleCalls[sign][0].mY, 7.0f + jy - 20.0f) << frame;
    }
    figure->Close();
}

TEST_F(OrigamiGame, APressAfterTheFigureIsDoneChangesNothing) {
    CDialogOrigami* figure = OpenFigure();
    Updates(*figure, 30);
    // Only two steps go through PlayStep. The third is clicked by hand so that the updates can
    // stop at the moment the game is over.
    for (int step = 0; step < 2; ++step)
        PlayStep(*figure, false);
    for (const auto& point : figure->GetPoints())
        HitPoint(*figure, *point);
    // The last points vanish and the figure shows, in the same update; the game ends the next.
    while (!figure->IsGameOver())
        figure->Update();
    // This is the gap under test: the game is over but the dialog has not finished, so presses
    // still reach it. The same press at (5, 5) counts as a miss during a step.
    EXPECT_FALSE(figure->IsFinished());
    figure->OnMouseDownCode(5, 5, 1);
    EXPECT_EQ(figure->GetPhase(), CDialogOrigami::kFinishedFigure);
    EXPECT_EQ(figure->GetWrongPresses(), 0);
    ASSERT_TRUE(RunToReport(*figure));
    EXPECT_EQ(host.results.back().a, 4);
}

TEST_F(OrigamiGame, EachWishReadsItsOwnDataAndOffersItsOwnTutorial) {
    struct Case {
        const char* proto;
        std::int32_t steps;
        std::pair<std::int32_t, std::int32_t> event;
    };
    // The expected step counts include the finished figure, so Ini(2) gives 3. The entry
    // mini_other0 has the type mini_origami and still expects the event {0, 0}, so the type alone
    // does not choose the tutorial.
    for (const Case& c :
         {Case{"mini_origami0", 4, {15, 0}}, Case{"mini_origami1", 4, {15, 1}}, Case{"mini_pelmen0", 3, {7, 0}},
          Case{"mini_carver0", 3, {12, 0}}, Case{"mini_other0", 2, {0, 0}}}) {
        CDialogOrigami* figure = OpenFigure(c.proto);
        ASSERT_TRUE(figure->IsPlayable()) << c.proto;
        EXPECT_EQ(figure->GetProto()->steps.size(), static_cast<std::size_t>(c.steps)) << c.proto;
        EXPECT_EQ(figure->TutorialEvent(), c.event) << c.proto;
        figure->Close();
    }
}

TEST_F(OrigamiGame, DataThatCannotMakeAGameIsRefused) {
    Write("data\\mini\\empty.ini", "[point]\npoint=point.tga\n");
    // The first file has a point picture but no steps; this one has a step with a point but no
    // [point] section to draw it with. Either gap alone makes the prototype invalid.
    Write("data\\mini\\nopoint.ini", "[0]\nimage=a.tga\nx0=4\ny0=4\n[1]\nimage=b.tga\n");
    for (const char* file : {"data\\mini\\empty.ini", "data\\mini\\nopoint.ini"}) {
        cOrigamiProto bad;
        bad.Load(file, 0, 1);
        EXPECT_FALSE(bad.IsValid()) << file;
    }
    // A layout without the backdrop has no place for the pictures.
    CDialogOrigami* noBack = OpenFigure("mini_origami0", "dlgElsewhere");
    EXPECT_FALSE(noBack->IsPlayable());
    delete noBack;
    // No mini_origami7 entry exists in common.prt, so the lookup by name finds nothing and the
    // dialog has to cope without a prototype.
    CDialogOrigami* noProto = OpenFigure("mini_origami7");
    EXPECT_FALSE(noProto->IsPlayable());
    delete noProto;
}

TEST_F(OrigamiGame, AFigureOfOneStepEndsWithThePresetResult) {
    // Section 0 is both the first and the last, so it is the finished figure from the start. The
    // game is over as soon as it opens, no step changes the preset, and 2 is reported as it
    // stands.
    Write("data\\mini\\single.ini", "[point]\npoint=point.tga\n[0]\nimage=s.tga\n");
    // The fixture has already loaded common.prt, so this prototype is added to the loaded set by
    // hand. It must be there before OpenFigure, which passes only its name.
    data->GetLevelProtos()["mini_single0"] = std::make_unique<cOrigamiProto>();
    data->GetLevelProtos()["mini_single0"]->Load("data\\mini\\single.ini", 0, 1);
    CDialogOrigami* figure = OpenFigure("mini_single0");
    ASSERT_TRUE(figure->IsPlayable());
    EXPECT_TRUE(figure->IsGameOver());
    ASSERT_TRUE(RunToReport(*figure));
    EXPECT_EQ(host.results.back().a, 2);
    EXPECT_TRUE(host.results.back().reported);
}

// The level names the wish's prototype; the launcher hands it to the one dialog of the three
// games, so dumplings and carving play their own data, and refuses a game that cannot run.
TEST_F(OrigamiGame, TheLauncherOpensTheFigureOfTheWish) {
    cGame level("mnGame");
    MiniGameLauncher launcher(level);
    struct Case {
        std::int32_t minigame;
        std::int32_t variant;
        const char* proto;
        const char* path;
    };
    for (const Case& c : {Case{4, 1, "mini_origami1", "data\\mini\\origami1.ini"},
                          Case{7, 0, "mini_carver0", "data\\mini\\carver0.ini"},
                          Case{8, 0, "mini_pelmen0", "data\\mini\\pelmen0.ini"}}) {
        cMinigameLaunch launch = cGame::DescribeMinigame(c.minigame);
        launch.variant = c.variant;
        // The name is built from the game's number and variant, so 4 with variant 1 gives
        // mini_origami1. All three games share the layout dlgOrigami, and only this name leads
        // them to different data.
        launch.proto = cGame::MinigameProtoName(c.minigame, c.variant);
        EXPECT_EQ(launch.proto, c.proto);
        EXPECT_EQ(launch.layout, "dlgOrigami");
        ASSERT_TRUE(launcher.Open(launch)) << c.proto;
        const auto* figure = dynamic_cast<const CDialogOrigami*>(launcher.GetOpen());
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetProto()->path, c.path);
        // Withdrawn: it closes and the launcher forgets it.
        launcher.Finish();
        // The pointer is taken once, before the loop. The condition asks the launcher again before
        // each Update, so the dialog is not touched after the launcher has let go of it.
        CDialogMini* open = launcher.GetOpen();
        for (int i = 0; i < 2000 && launcher.GetOpen() != nullptr; ++i)
            open->Update();
        ASSERT_EQ(launcher.GetOpen(), nullptr);
    }
    EXPECT_EQ(cGame::MinigameProtoName(10, 2), "mini_pan") << "a game without variants keeps its name";
    // The description is that of a real game and only the prototype name is unknown, so the
    // refusal comes from the data. A refused launch must leave no dialog open.
    cMinigameLaunch missing = cGame::DescribeMinigame(4);
    missing.proto = "mini_origami5";
    EXPECT_FALSE(launcher.Open(missing));
    EXPECT_EQ(launcher.GetOpen(), nullptr);
}

} // namespace
} // namespace Orvel::Test
