/*
 * Plays the blender mini-game on scripted data files and checks the deal, the scoring, the sounds,
 * the drawing and the refusal of bad recipes. The fixture writes and loads the data; a test then
 * seeds the shared generator, opens a dialog, clicks pieces and moves time on with Updates. The
 * seed must be set before the dialog opens, because the deal draws from gRandomSeed. The expected
 * deal comes from a separate Generator that repeats the same draws, so a change in their number or
 * order fails the test.
 */
#include "game/minigames/CDialogBlender.h"
#include "engine/graphics/Graphics.h"
#include "game/minigames/cBlenderProto.h"

#include "MiniGameFixture.h"

#include <algorithm>

namespace Orvel::Test {
namespace {

// Recipe apple, kiwi, banana; six pieces, three in the left column at x 100 and three in the
// right one at x 200, 50 apart from y 100; the blender's opening at (400, 300).
class BlenderGame : public MiniGameTest {
protected:
    // The files have to exist before LoadData reads them, and the proto can be looked up only
    // after that. Both blender files get the same text, so a difference between the two variants
    // comes from the prototype entry and its path, not from the contents.
    BlenderGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_blender0]\ntype=mini_blender\npath=data\\mini\\blender0.ini\n"
                                        "[mini_blender1]\ntype=mini_blender\npath=DATA\\MINI\\Blender7.ini\n");
        std::string ini = "[main]\nleft_x=100\nleft_y=100\nright_x=200\nright_y=100\nstep=50\ncolumn_num=3\n"
                          "x=400\ny=300\nelements_num=6\nwrong=wrong.tga\nsmall_step=20\n"
                          "[blender_front]\nx=350\ny=250\nimage=front.tga\n"
                          "[blender_back]\nx=350\ny=250\nimage=back.tga\n[final]\nx=400\ny=300\nimage=drink.tga\n"
                          "[formula]\n0=apple\n1=kiwi\n2=nonsense\n3=banana\n";
        // The sections are built from the proto's own name list, so a fruit added there gets its
        // pictures here too.
        for (std::string_view fruit : cBlenderProto::FruitNames())
            ini += "[" + std::string(fruit) + "]\nimage=" + std::string(fruit) + ".tga\nsmall=s.tga\n";
        Write("data\\mini\\blender0.ini", ini);
        Write("DATA\\MINI\\Blender7.ini", ini);
        LoadData();
        // The cast gives null when the entry is missing or of another type; the first test asserts
        // on that before it reads the recipe.
        proto = dynamic_cast<const cBlenderProto*>(FindProto("mini_blender0"));
    }
    // Equal seeds give equal deals, which lets a test replay one deal for several cases. The tests
    // end the dialog with Close or RunToReport and do not delete it themselves.
    CDialogBlender* OpenBlender(std::int32_t seed, std::int32_t variant = 0) {
        gRandomSeed = seed;
        auto* blender = new CDialogBlender("dlgBlender", 121, &guest, nullptr, nullptr, variant);
        Open(*blender);
        return blender;
    }
    // Returns the first resting piece that is in the recipe (good) or outside it (not good), in
    // the order of the columns, or null when none is left. Pieces already sent are passed over, so
    // repeated calls walk through the remaining ones.
    static cBlenderPiece* FindResting(CDialogBlender& blender, bool good) {
        const std::vector<std::int32_t> recipe{0, 2, 1};
        for (const auto& piece : blender.GetPieces())
            if (piece->motion == cBlenderPiece::kResting &&
                (std::find(recipe.begin(), recipe.end(), piece->fruit) != recipe.end()) == good)
                return piece.get();
        return nullptr;
    }
    // The move comes first because a click acts on the piece under the pointer, not on the
    // coordinates of the button event alone.
    static void Click(CDialogBlender& blender, const cBlenderPiece& piece) {
        const auto x = static_cast<std::int32_t>(piece.position.x);
        const auto y = static_cast<std::int32_t>(piece.position.y);
        blender.OnMouseMove(x, y);
        blender.OnMouseDownCode(x, y, 1);
        blender.OnMouseUpCode(x, y, 1);
    }

    FakeGuest guest{1};
    const cBlenderProto* proto = nullptr;
};

TEST_F(BlenderGame, DecoysAndColumnsFromSeedOne) {
    ASSERT_NE(proto, nullptr);
    ASSERT_TRUE(proto->IsValid());
    EXPECT_EQ(proto->formula, (std::vector<std::int32_t>{0, 2, 1})) << "unknown names are skipped";
    // Starts from the seed the dialog will get and must make the same draws in the same order: one
    // for the decoys, then one for each piece dealt.
    Generator expected{1};
    std::vector<std::int32_t> list{0, 2, 1};
    // One draw picks where the run of three decoys starts, and the run wraps round: a start of 2
    // gives 8, 6, 7. The product is taken before the division, otherwise the integer result would
    // be 0.
    const std::int32_t first = 3 * expected.Next15() / 32768;
    for (std::int32_t i = 0; i < 3; ++i)
        list.push_back((first + i) % 3 + 6);
    std::vector<std::int32_t> order;
    while (!list.empty()) {
        // Picks without putting back. With six left, a draw of 20000 gives 120000 / 32768 = 3, the
        // fourth entry; the erase then closes the gap for the next draw over five.
        const auto c = static_cast<std::size_t>(static_cast<std::int32_t>(list.size()) * expected.Next15() / 32768);
        order.push_back(list[c]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(c));
    }
    CDialogBlender* blender = OpenBlender(1);
    // Equal seeds at the end show that the dialog made no draw beyond the ones repeated above.
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    const auto& pieces = blender->GetPieces();
    ASSERT_EQ(pieces.size(), 6u);
    std::vector<std::int32_t> decoys;
    for (std::size_t a = 0; a < 6; ++a) {
        EXPECT_EQ(pieces[a]->fruit, order[a]) << a;
        // The left column fills from the top before the right one: piece 4 lies at x 200, y 150.
        const float x = a < 3 ? 100.0f : 200.0f;
        const float y = 100.0f + 50.0f * static_cast<float>(a % 3);
        EXPECT_EQ(pieces[a]->position.x, x) << a;
        EXPECT_EQ(pieces[a]->position.y, y) << a;
        if (pieces[a]->fruit >= 6)
            decoys.push_back(pieces[a]->fruit);
    }
    std::sort(decoys.begin(), decoys.end());
    EXPECT_EQ(decoys, (std::vector<std::int32_t>{6, 7, 8})) << "bone, cheese and fish once each";
    blender->Close();
}

// A flawless drink gives result 4 and 20 tips, one miss gives 2 without tips, two misses give 0.
// Seed 5 deals the same pieces in all three cases, so the misses alone make the difference.
TEST_F(BlenderGame, TheMissesDecideTheResult) {
    struct Case {
        std::int32_t misses;
        std::int32_t result;
        std::int32_t tips;
    };
    for (const Case c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        CDialogBlender* blender = OpenBlender(5);
        for (std::int32_t i = 0; i < c.misses; ++i) {
            cBlenderPiece* decoy = FindResting(*blender, false);
            ASSERT_NE(decoy, nullptr);
            Click(*blender, *decoy);
            // Fifteen steps cover the flight to the blender. The next forty let the rejected piece
            // disappear from the list, so the decoy pointer must not be read after them.
            Updates(*blender, 15);
            EXPECT_EQ(decoy->motion, cBlenderPiece::kRejected);
            Updates(*blender, 40);
        }
        EXPECT_EQ(blender->GetPieces().size(), static_cast<std::size_t>(6 - c.misses)) << "rejected pieces go";
        // The good pieces are taken in the order of the columns, not of the recipe. The first to
        // land sits at y 330, the next at 310, the last at 290.
        for (int i = 0; i < 3; ++i) {
            cBlenderPiece* good = FindResting(*blender, true);
            ASSERT_NE(good, nullptr);
            Click(*blender, *good);
            Updates(*blender, 15);
            EXPECT_EQ(good->motion, cBlenderPiece::kAccepted);
            // It sits at its own height in the blender: the recipe's middle, one small step a fruit.
            EXPECT_EQ(good->position.y, 300.0f + 20.0f * 3.0f / 2.0f - 20.0f * static_cast<float>(i));
        }
        EXPECT_EQ(blender->GetAdded(), 3);
        EXPECT_TRUE(blender->IsGameOver());
        // The third good fruit ends the game at once, but the results are held back while the
        // blender mixes; 42 more steps lead on to the drink.
        EXPECT_EQ(blender->GetState(), CDialogBlender::kMixing);
        EXPECT_FALSE(blender->CanShowResults());
        Updates(*blender, 42);
        EXPECT_EQ(blender->GetState(), CDialogBlender::kDrinkAndResults);
        ASSERT_TRUE(RunToReport(*blender));
        EXPECT_EQ(host.results.back().a, c.result) << c.misses;
        EXPECT_EQ(blender->GetTips(0), c.tips) << c.misses;
    }
}

// With two misses the log holds five action sounds, one for each pick, two fail sounds and no
// complete sound. The phase sound stays silent in all cases.
TEST_F(BlenderGame, EveryPickSoundsAWrongOneFailsAndOnlyAFlawlessDrinkCompletes) {
    struct Case {
        std::int32_t misses;
        std::int32_t complete;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}}) {
        // Made anew for each case and before the dialog opens, so the counts start from zero.
        const MiniGameSoundLog played(dataFolder, *app->sound);
        CDialogBlender* blender = OpenBlender(5);
        for (std::int32_t i = 0; i < c.misses; ++i) {
            cBlenderPiece* decoy = FindResting(*blender, false);
            ASSERT_NE(decoy, nullptr);
            Click(*blender, *decoy);
            Updates(*blender, 55);
        }
        // Counted before the good picks and again after the report, which shows that the end of a
        // spoiled game adds no further fail sound.
        EXPECT_EQ(played.Count(kSoundFail), c.misses) << "a rejected piece fails as it lands";
        for (int i = 0; i < 3; ++i) {
            cBlenderPiece* good = FindResting(*blender, true);
            ASSERT_NE(good, nullptr);
            Click(*blender, *good);
            Updates(*blender, 15);
        }
        ASSERT_TRUE(RunToReport(*blender));
        EXPECT_EQ(played.Count(kSoundAction), c.misses + 3) << c.misses;
        EXPECT_EQ(played.Count(kSoundFail), c.misses) << c.misses;
        EXPECT_EQ(played.Count(kSoundComplete), c.complete) << c.misses;
        EXPECT_EQ(played.Count(kSoundPhase), 0) << c.misses;
    }
}

TEST_F(BlenderGame, ARejectedPieceShakesByTwoDrawsOfTheGeneratorEachTimeItIsDrawn) {
    CDialogBlender* blender = OpenBlender(5);
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    // Counts the draws made by one frame: it sets the seed to 99, draws, then steps a second
    // generator from 99 until the seeds agree. The number of steps, 0 to 7, is the answer; -1
    // means no match within that range.
    const auto drawsOfOneFrame = [&] {
        gRandomSeed = 99;
        screen.mCalls.clear();
        blender->Draw(g);
        Generator steps{99};
        for (std::int32_t n = 0; n < 8; ++n, steps.Next())
            if (steps.seed == gRandomSeed.load())
                return n;
        return -1;
    };
    EXPECT_EQ(drawsOfOneFrame(), 0) << "resting pieces draw nothing from the generator";
    cBlenderPiece* decoy = FindResting(*blender, false);
    ASSERT_NE(decoy, nullptr);
    Click(*blender, *decoy);
    EXPECT_EQ(drawsOfOneFrame(), 0) << "nor does a flying one";
    Updates(*blender, 15);
    ASSERT_EQ(decoy->motion, cBlenderPiece::kRejected);
    EXPECT_EQ(drawsOfOneFrame(), 2);
    // The call list was cleared at the start of the last frame, so a match here comes from the
    // frame with the rejected piece.
    const bool wrongDrawn = std::any_of(screen.mCalls.begin(), screen.mCalls.end(), [](const std::string& call) {
        return call.find("wrong.tga") != std::string::npos;
    });
    EXPECT_TRUE(wrongDrawn);
    blender->Close();
}

// The second click goes to the place the piece has left, the third to the landed piece. Neither
// may send it again, or the added count would pass 1.
TEST_F(BlenderGame, ADoubleClickSendsAPieceOnce) {
    CDialogBlender* blender = OpenBlender(5);
    cBlenderPiece* good = FindResting(*blender, true);
    ASSERT_NE(good, nullptr);
    const auto x = static_cast<std::int32_t>(good->position.x);
    const auto y = static_cast<std::int32_t>(good->position.y);
    blender->OnMouseMove(x, y);
    blender->OnMouseDownCode(x, y, 1);
    blender->OnMouseUpCode(x, y, 1);
    EXPECT_EQ(blender->GetHovered(), nullptr) << "a flying piece is no longer under the pointer";
    Updates(*blender, 15);
    blender->OnMouseDownCode(x, y, 1);
    blender->OnMouseUpCode(x, y, 1);
    // Clicks on the landed piece, with the pointer moved onto it, change nothing either.
    blender->OnMouseMove(static_cast<std::int32_t>(good->position.x), static_cast<std::int32_t>(good->position.y));
    blender->OnMouseDownCode(0, 0, 1);
    // After these steps the piece has passed from accepted to in the blender. Unlike a rejected
    // one it stays in the list, so the pointer can still be read.
    Updates(*blender, 40);
    EXPECT_EQ(blender->GetAdded(), 1);
    EXPECT_EQ(good->motion, cBlenderPiece::kInBlender);
    EXPECT_FALSE(blender->IsGameOver());
    blender->Close();
}

TEST_F(BlenderGame, TheTutorialArgumentComesFromTheDataFile) {
    CDialogBlender* zero = OpenBlender(5, 0);
    EXPECT_EQ(zero->TutorialArgument(), 0);
    zero->Close();
    CDialogBlender* other = OpenBlender(5, 1);
    EXPECT_EQ(other->TutorialArgument(), -1) << "data\\mini\\blender7.ini shows no tutorial";
    other->Close();
}

// Loads the proto directly, without a dialog. In the first case two pieces cannot hold a recipe of
// three fruits.
TEST_F(BlenderGame, RecipesThatCannotBeFinishedAreRefused) {
    struct Case {
        const char* main;
        const char* formula;
    };
    const Case cases[] = {{"elements_num=2\n", "0=apple\n1=kiwi\n2=banana\n"},
                          {"elements_num=4\n", "0=plum\n"},
                          {"elements_num=1000\n", "0=apple\n"}};
    for (const Case& c : cases) {
        Write("data\\mini\\blender2.ini", std::string("[main]\n") + c.main + "[formula]\n" + c.formula);
        cBlenderProto bad;
        bad.Load("data\\mini\\blender2.ini", 0, 1);
        EXPECT_FALSE(bad.IsValid()) << c.main << c.formula;
    }
}

} // namespace
} // namespace Orvel::Test
