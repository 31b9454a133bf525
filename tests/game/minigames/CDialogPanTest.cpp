/*
 * Plays the pancake dialog with a fixed random seed and checks the chosen fillings, the picks, the
 * timed phases and the reported result. The constructor writes the data, OpenPan sets the seed and
 * opens the dialog, and Pick clicks a right or a wrong filling. A right pick starts a chain of
 * phases driven by Update, and the results are evaluated only at its end. Expected random values
 * come from a second generator that has to make the same draws in the same order as the dialog.
 */
#include "game/minigames/CDialogPan.h"
#include "game/minigames/cPanProto.h"

#include "MiniGameFixture.h"

#include <cmath>
#include <numbers>

namespace Orvel::Test {
namespace {

// Ten fillings 40 + 2i pixels wide; the store row centred on (500, 600) with 10 pixels between
// items; the fillings' circle of radius 100 round (400, 300).
class PanGame : public MiniGameTest {
protected:
    PanGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_pan]\ntype=mini_pan\npath=data\\mini\\pan0.ini\n");
        std::string ini = "[main]\nx=400\ny=300\nradius=100\nstore_x=500\nstore_y=600\nstep=10\nwrong=wrong.tga\n"
                          "[pancake]\nx=300\ny=200\nimage=pancake.tga\n[final]\nx=300\ny=200\nimage=final.tga\n";
        // Each filling gets its own width, from 40 for the first to 58 for the tenth, so the
        // positions in the row show which fillings were chosen.
        for (std::size_t i = 0; i < cPanProto::kFillingCount; ++i) {
            const std::string name(cPanProto::FillingNames()[i]);
            ini += "[" + name + "]\nimage=" + name + ".tga\nsmall=" + name + "_small.tga\n";
            sizes[name + ".tga"] = {40 + 2 * static_cast<std::int32_t>(i), 40};
        }
        Write("data\\mini\\pan0.ini", ini);
        LoadData();
    }
    CDialogPan* OpenPan(std::int32_t seed) {
        // The seed has to be set before the dialog is built, because all its opening draws are
        // done by the time Open returns.
        gRandomSeed = seed;
        auto* pan = new CDialogPan("dlgPan", 122, &guest, nullptr, nullptr);
        Open(*pan);
        return pan;
    }
    // Points at the first item holding (or not holding) the wanted filling and presses.
    static const cPanItem* Pick(CDialogPan& pan, bool wanted) {
        // Items are compared by their filling, not by their place in the row. The returned item
        // still belongs to the dialog, so it must not be used after the dialog is closed.
        const cPanFilling* want = pan.GetChosen()[static_cast<std::size_t>(pan.GetWantedIndex())];
        for (const auto& item : pan.GetItems()) {
            if ((item->filling == want) != wanted)
                continue;
            const auto x = static_cast<std::int32_t>(item->position.x);
            const auto y = static_cast<std::int32_t>(item->position.y);
            pan.OnMouseMove(x, y);
            pan.OnMouseDownCode(x, y, 1);
            pan.OnMouseUpCode(x, y, 1);
            return item.get();
        }
        return nullptr;
    }

    FakeGuest guest{1};
};

TEST_F(PanGame, FillingsWantedPlaceAndAngleComeFromTheSeed) {
    for (const std::int32_t seed : {1, 77, 123456}) {
        Generator expected{seed};
        std::vector<std::int32_t> chosen{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Six draws remove one filling each until four of the ten are left. With ten left, a draw
        // of 16384 gives 10 * 16384 / 32768 = 5 and removes the sixth. Erasing keeps the rest in
        // order.
        while (chosen.size() >= 5)
            chosen.erase(chosen.begin() + static_cast<std::int32_t>(chosen.size()) * expected.Next15() / 32768);
        const std::int32_t wanted = 4 * expected.Next15() / 32768;
        // The eighth and last draw gives a whole number from 0 to 5, used as an angle in radians.
        // The seed comparison below fails if the dialog draws more or fewer times.
        const std::int32_t angle = expected.Next15() * 6 >> 15;
        CDialogPan* pan = OpenPan(seed);
        ASSERT_EQ(pan->GetChosen().size(), 4u);
        EXPECT_EQ(gRandomSeed.load(), expected.seed);
        std::int32_t rowWidth = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(pan->GetChosen()[i]->index, chosen[i]) << seed << " keeps the order of the ten";
            rowWidth += 40 + 2 * chosen[i];
        }
        EXPECT_EQ(pan->GetWantedIndex(), wanted);
        EXPECT_EQ(pan->GetStartAngle(), static_cast<float>(angle));
        // The row: left = 500 - (3 x 10 + W) / 2, items side by side 10 pixels apart.
        float left = static_cast<float>(500 - (30 + rowWidth) / 2);
        // For fillings 0 to 3 the widths add up to 172, so the row starts at 500 - (30 + 172) / 2
        // = 399 and the second item at 399 + 40 + 10 = 449. All widths are even, so the halving
        // loses nothing.
        for (const auto& item : pan->GetItems()) {
            EXPECT_FLOAT_EQ(item->position.x + item->offset.x, left) << seed;
            EXPECT_EQ(item->position.y, 600.0f);
            left += item->width + 10.0f;
        }
        // Place 2 of the four lies half a turn from the start angle, hence the added pi.
        const FloatPoint place = pan->PlaceAt(2);
        const float t = static_cast<float>(angle) + std::numbers::pi_v<float>;
        EXPECT_NEAR(place.x, 400.0f + std::cos(t) * 100.0f, 1e-3f);
        EXPECT_NEAR(place.y, 300.0f + std::sin(t) * 100.0f, 1e-3f);
        EXPECT_EQ(pan->GetResult(0), 3) << "preset";
        pan->Close();
    }
}

TEST_F(PanGame, WrongPicksBeforeTheRightOneDecideTheResult) {
    struct Case {
        std::int32_t wrong;
        std::int32_t result;
        std::int32_t tips;
    };
    // Tips are paid only for a first right pick: one mistake already takes them all, while the
    // result falls in two stages, from 4 to 2 to 0.
    for (const Case& c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        CDialogPan* pan = OpenPan(5);
        Updates(*pan, 30);
        for (std::int32_t i = 0; i < c.wrong; ++i) {
            ASSERT_NE(Pick(*pan, false), nullptr);
            EXPECT_EQ(pan->GetPhase(), CDialogPan::kWrongPick);
            // The wrong sign is waited out with 51 updates, 510 ms, because the next pick needs
            // the dialog back in kChoosing.
            Updates(*pan, 51);
            EXPECT_EQ(pan->GetPhase(), CDialogPan::kChoosing);
        }
        ASSERT_NE(Pick(*pan, true), nullptr);
        EXPECT_TRUE(pan->IsGameOver());
        ASSERT_TRUE(RunToReport(*pan));
        EXPECT_EQ(host.results.back().a, c.result) << c.wrong;
        EXPECT_EQ(pan->GetTips(0), c.tips) << c.wrong;
    }
}

TEST_F(PanGame, ThePhasesOfTheFinishedPancakeAndTheResultsAfterThem) {
    CDialogPan* pan = OpenPan(9);
    Updates(*pan, 30);
    const cPanItem* right = Pick(*pan, true);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(pan->GetPhase(), CDialogPan::kFlying);
    EXPECT_EQ(right->motion, cPanItem::kFlyingIn);
    // Flies 150 ms, lands 200 ms, then 500, 500 and 300 ms of pauses.
    struct Mark {
        int updates;
        std::int32_t phase;
        std::int32_t motion;
    };
    int done = 0;
    // The motion changes as soon as its time is reached, at 150 and 350 ms, but a phase has to
    // pass its limit. The pause entered at update 36 still holds 50 updates later, at 86, and ends
    // at 87; swelling then lasts until 138 and the last pause until 169.
    for (const Mark& m :
         {Mark{14, CDialogPan::kFlying, cPanItem::kFlyingIn}, Mark{15, CDialogPan::kFlying, cPanItem::kLanding},
          Mark{35, CDialogPan::kFlying, cPanItem::kOnPancake}, Mark{36, CDialogPan::kPlacedPause, cPanItem::kOnPancake},
          Mark{86, CDialogPan::kPlacedPause, 3}, Mark{87, CDialogPan::kSwelling, 3},
          Mark{137, CDialogPan::kSwelling, 3}, Mark{138, CDialogPan::kFinalPause, 3},
          Mark{168, CDialogPan::kFinalPause, 3}, Mark{169, CDialogPan::kResults, 3}}) {
        // The marks count updates from the pick, so only the difference is run: going from 35 to
        // 36 is a single update.
        Updates(*pan, m.updates - done);
        done = m.updates;
        EXPECT_EQ(pan->GetPhase(), m.phase) << m.updates;
        EXPECT_EQ(right->motion, m.motion) << m.updates;
        EXPECT_FALSE(pan->IsEvaluated()) << "results wait for the last phase";
    }
    // Entering kResults does not evaluate yet; that happens in the update after it, the 170th
    // since the pick.
    Updates(*pan, 1);
    EXPECT_TRUE(pan->IsEvaluated());
    const FloatPoint place = pan->PlaceAt(pan->GetWantedIndex());
    EXPECT_EQ(right->position.x, place.x);
    EXPECT_EQ(right->position.y, place.y);
    ASSERT_TRUE(RunToReport(*pan));
}

TEST_F(PanGame, APressAfterTheRightPickIsIgnoredAndTheGameStillEnds) {
    CDialogPan* pan = OpenPan(11);
    Updates(*pan, 30);
    ASSERT_NE(Pick(*pan, true), nullptr);
    // Before the base has seen the end: a press beside every filling.
    pan->OnMouseDownCode(2, 2, 1);
    // A press on no filling must neither count as a wrong pick nor break off the flight, or the
    // result below would drop from 4.
    EXPECT_EQ(pan->GetPhase(), CDialogPan::kFlying);
    EXPECT_EQ(pan->GetWrongPicks(), 0);
    ASSERT_TRUE(RunToReport(*pan));
    EXPECT_EQ(host.results.back().a, 4);
}

TEST_F(PanGame, HoverShowsTheMoodAndFreezesDuringAWrongPick) {
    CDialogPan* pan = OpenPan(3);
    Updates(*pan, 30);
    const cPanItem* wrong = Pick(*pan, false);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->motion, cPanItem::kShaking);
    Updates(*pan, 1);
    EXPECT_EQ(pan->GetResult(0), 1) << "the pointed filling is not the wanted one";
    pan->OnMouseMove(0, 0);
    EXPECT_EQ(pan->GetHovered(), wrong) << "frozen while the wrong sign shows";
    // Unlike the figure game, which locks presses after a miss, this one still counts them while
    // the sign shows. The pointer is at (0, 0), but the frozen hover keeps the wrong item as the
    // target.
    pan->OnMouseDownCode(0, 0, 1);
    EXPECT_EQ(pan->GetWrongPicks(), 2) << "a press then counts against the same item";
    Updates(*pan, 51);
    EXPECT_EQ(wrong->motion, cPanItem::kWaiting);
    const cPanFilling* want = pan->GetChosen()[static_cast<std::size_t>(pan->GetWantedIndex())];
    // With the sign gone the hover follows the mouse again, so pointing at the wanted filling
    // raises the mood from 1 to 3 after the next update.
    for (const auto& item : pan->GetItems())
        if (item->filling == want)
            pan->OnMouseMove(static_cast<std::int32_t>(item->position.x), static_cast<std::int32_t>(item->position.y));
    Updates(*pan, 1);
    EXPECT_EQ(pan->GetResult(0), 3);
    pan->Close();
}

TEST_F(PanGame, AFillingWithoutAPictureIsRefused) {
    // This file has one filling with a large picture and no small one, and no pancake or final
    // picture. The fixture's complete file is checked last to show that the same test accepts full
    // data.
    Write("data\\mini\\pan1.ini", "[main]\nradius=10\n[apple]\nimage=a.tga\n");
    cPanProto bad;
    bad.Load("data\\mini\\pan1.ini", 0, 1);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(dynamic_cast<const cPanProto*>(FindProto("mini_pan"))->IsValid());
}

} // namespace
} // namespace Orvel::Test
