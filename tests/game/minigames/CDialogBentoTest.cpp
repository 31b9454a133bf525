/*
 * Plays the bento mini game against a small data set written by the fixture, from the dealing of
 * the pieces to the reported result. The fixture writes the ini files and picture sizes, loads
 * them, and then opens a dialog under a chosen random seed. Tests drive the dialog with mouse
 * events and timed updates, and read its state, the host's results or the calls recorded by a fake
 * screen. Because the generator is one shared global seed, a test can predict a deal or a shake by
 * running its own generator from the same value.
 */
#include "game/minigames/CDialogBento.h"
#include "engine/graphics/Graphics.h"
#include "game/minigames/cBentoProto.h"
#include "game/services/GameDrawModes.h"

#include "MiniGameFixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// Twelve foods of three shapes with distinct widths; a box of three compartments (vertical,
// horizontal, square) at (100, 100); a 400 x 100 mat at (100, 400), so its centre is (300, 450).
class BentoGame : public MiniGameTest {
protected:
    BentoGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_bento0]\ntype=mini_bento\npath=data\\mini\\bento0.ini\n");
        std::string ini = "[main]\nstep=10\nwrong=wrong.tga\n[box]\nx=100\ny=100\nimage=box.tga\n"
                          "[matt]\nx=100\ny=400\nimage=mat.tga\n[shape]\nvert=v.tga\nhor=h.tga\nbox=b.tga\n"
                          "[field0]\nshape=vert\nx=0\ny=0\n[field1]\nshape=hor\nx=50\ny=0\n"
                          "[field2]\nshape=box\nx=0\ny=90\n";
        // The foods split into 3 vertical, 4 horizontal and 5 square ones, so each compartment has
        // several candidates and the seed really decides which one is dealt.
        const char* shapes[12] = {"vert", "vert", "hor", "hor", "box", "box",
                                  "box",  "vert", "hor", "hor", "box", "box"};
        for (std::size_t i = 0; i < 12; ++i) {
            const std::string name(cBentoProto::ItemNames()[i]);
            ini += "[" + name + "]\nimage=" + name + ".tga\nshape=" + shapes[i] + "\n";
            // Widths run from 30 for the first food to 74 for the twelfth, in steps of 4, so a row
            // laid out with the wrong piece's width shows up.
            sizes[name + ".tga"] = {30 + 4 * static_cast<std::int32_t>(i), 50};
        }
        Write("data\\mini\\bento0.ini", ini);
        sizes["mat.tga"] = {400, 100};
        sizes["v.tga"] = {40, 80};
        sizes["h.tga"] = {80, 40};
        sizes["b.tga"] = {60, 60};
        // Comes after the files and sizes are in place, since loading reads them; the mat's
        // centre, for one, follows from its picture size.
        LoadData();
        // Stays null if the entry is missing or of another type; the first test asserts that it is
        // not.
        proto = dynamic_cast<const cBentoProto*>(FindProto("mini_bento0"));
    }
    CDialogBento* OpenBento(std::int32_t seed) {
        // Must be set before the dialog is built and opened, because the pieces are dealt from
        // this seed on the way.
        gRandomSeed = seed;
        auto* bento = new CDialogBento("dlgBento", 131, &guest, nullptr, nullptr, 0);
        Open(*bento);
        return bento;
    }
    // Points at the first resting piece of the shape (or of another shape) and clicks it.
    static bool ClickPiece(CDialogBento& bento, std::int32_t shape, bool matching) {
        for (const auto& piece : bento.GetPieces()) {
            // With matching true this skips every piece of another shape, with false every piece
            // of the given one; pieces already on their way to a compartment or in it are passed
            // over.
            if (piece->motion != cBentoPiece::kResting || (piece->item->shape == shape) != matching)
                continue;
            const auto x = static_cast<std::int32_t>(piece->position.x);
            const auto y = static_cast<std::int32_t>(piece->position.y);
            // The move has to come first, because a click acts on the hovered piece. While a miss
            // is showing the hover does not change, so this helper then returns false unless it
            // wants the very same piece.
            bento.OnMouseMove(x, y);
            if (bento.GetHovered() != piece.get())
                return false;
            bento.OnMouseDownCode(x, y, 1);
            bento.OnMouseUpCode(x, y, 1);
            return true;
        }
        return false;
    }
    // Compartments are filled in the order of the fields, so the filled count is the index of the
    // next one. Call it only while fewer than three are filled; at 3 the index would run past the
    // end.
    std::int32_t NextShape(const CDialogBento& bento) const {
        return proto->fields[static_cast<std::size_t>(bento.GetFilled())].shape;
    }

    FakeGuest guest{2};
    const cBentoProto* proto = nullptr;
};

TEST_F(BentoGame, PiecesComeFromTheSeedAndLieSideBySideOnTheMat) {
    ASSERT_NE(proto, nullptr);
    ASSERT_TRUE(proto->IsValid());
    EXPECT_EQ(proto->matCentreX, 300);
    EXPECT_EQ(proto->matCentreY, 450);
    // The same draws on a copy of the generator: per compartment one pick, then two item draws.
    Generator expected{1234};
    std::vector<cBentoField> left = proto->fields;
    std::vector<std::int32_t> kinds;
    while (!left.empty()) {
        // Scales a 15-bit draw to an index below the list's size: with 3 compartments left, a draw
        // of 16384 gives 3 * 16384 / 32768 = 1, and the largest, 32767, still gives 2.
        const auto e = static_cast<std::size_t>(static_cast<std::int32_t>(left.size()) * expected.Next15() / 32768);
        std::vector<std::int32_t> ofShape;
        for (const cBentoItem& item : proto->items)
            if (item.shape == left[e].shape)
                ofShape.push_back(item.index);
        (void)expected.Next15();
        // The item draw before this one is thrown away but still has to be taken, or the values
        // after it would shift. Kinds are collected in the order the compartments are picked,
        // which is the order of the pieces and need not be that of the fields.
        kinds.push_back(
            ofShape[static_cast<std::size_t>(static_cast<std::int32_t>(ofShape.size()) * expected.Next15() / 32768)]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(e));
    }
    CDialogBento* bento = OpenBento(1234);
    // Equal seeds prove that opening took exactly these draws, no more and no fewer.
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    ASSERT_EQ(bento->GetPieces().size(), 3u);
    float rowWidth = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bento->GetPieces()[i]->item->index, kinds[i]) << i;
        rowWidth += bento->GetPieces()[i]->width;
    }
    // Centred on the mat with 10 pixels between neighbours: no overlap, no gap.
    const auto& pieces = bento->GetPieces();
    const float firstLeft = pieces[0]->position.x + pieces[0]->offset.x;
    // The sum is cut to a whole number before halving. Widths of 30, 38 and 46 make a row of 114 +
    // 20 = 134, so the first piece starts at 300 - 67 = 233.
    EXPECT_EQ(firstLeft, static_cast<float>(300 - static_cast<std::int32_t>(2 * 10 + rowWidth) / 2));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const float rightOfPrevious = pieces[i - 1]->position.x + pieces[i - 1]->offset.x + pieces[i - 1]->width;
        EXPECT_EQ(pieces[i]->position.x + pieces[i]->offset.x, rightOfPrevious + 10.0f) << i;
        EXPECT_EQ(pieces[i]->position.y, 450.0f);
    }
    EXPECT_EQ(bento->GetResult(0), 3) << "preset good";
    bento->Close();
}

TEST_F(BentoGame, TheMissesDecideTheResult) {
    struct Case {
        std::int32_t misses;
        std::int32_t result;
        std::int32_t tips;
    };
    for (const Case c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        CDialogBento* bento = OpenBento(99);
        Updates(*bento, 60);
        for (std::int32_t miss = 0; miss < c.misses; ++miss) {
            ASSERT_TRUE(ClickPiece(*bento, NextShape(*bento), false));
            EXPECT_EQ(bento->GetState(), CDialogBento::kShowingMiss);
            // One update is 10 ms, so 51 of them go just past the end of the miss. Waiting frees
            // the hover for the next click.
            Updates(*bento, 51); // the miss shows for 500 ms
            EXPECT_EQ(bento->GetState(), CDialogBento::kPlaying);
        }
        // The compartments have three different shapes, so exactly one piece fits each. Misses do
        // not end the game; even after two of them all three compartments must still be filled.
        while (bento->GetFilled() < 3) {
            ASSERT_TRUE(ClickPiece(*bento, NextShape(*bento), true));
            EXPECT_FALSE(bento->IsGameOver() && bento->GetFilled() < 3);
        }
        EXPECT_TRUE(bento->IsGameOver());
        // The game is over as soon as the last piece is clicked, while that piece may still be
        // moving; these updates let it arrive.
        Updates(*bento, 15);
        for (const auto& piece : bento->GetPieces())
            EXPECT_EQ(piece->motion, cBentoPiece::kPlaced);
        ASSERT_TRUE(RunToReport(*bento));
        EXPECT_EQ(bento->GetMisses(), c.misses);
        EXPECT_EQ(host.results.back().a, c.result) << c.misses;
        EXPECT_EQ(bento->GetTips(0), c.tips) << c.misses;
        EXPECT_TRUE(host.results.back().reported);
    }
}

TEST_F(BentoGame, ASecondClickDuringTheMissCountsAgainAndHoverWaits) {
    CDialogBento* bento = OpenBento(7);
    ASSERT_TRUE(ClickPiece(*bento, NextShape(*bento), false));
    const cBentoPiece* wrong = bento->GetHovered();
    ASSERT_NE(wrong, nullptr);
    // Nothing is pointed at here, yet the click counts: it goes to the piece still held as
    // hovered, not to what lies at the coordinates.
    bento->OnMouseDownCode(0, 0, 1);
    EXPECT_EQ(bento->GetMisses(), 2);
    bento->OnMouseMove(0, 0);
    EXPECT_EQ(bento->GetHovered(), wrong) << "the hover holds while the miss shows";
    bento->Close();
}

TEST_F(BentoGame, AMissShakesTheNextCompartmentAndTheWrongSignByFourDrawsOfTheGenerator) {
    CDialogBento* bento = OpenBento(7);
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    // Set after opening, which uses the generator itself, so that a change can only come from the
    // draw.
    gRandomSeed = 99;
    bento->Draw(g);
    EXPECT_EQ(gRandomSeed.load(), 99) << "a resting game draws nothing from the generator";
    ASSERT_TRUE(ClickPiece(*bento, NextShape(*bento), false));
    ASSERT_EQ(bento->GetMisses(), 1);
    const cBentoPiece* wrong = bento->GetHovered();
    ASSERT_NE(wrong, nullptr);
    const auto x = static_cast<std::int32_t>(wrong->position.x);
    const auto y = static_cast<std::int32_t>(wrong->position.y);
    // The compartment's centre moves by [-4, 4) per axis, then the sign by [-3, 3) per axis.
    Generator expected{99};
    // These two values belong to the compartment's shake. They are not checked, but must be taken
    // to reach the two that move the sign.
    expected.Next();
    expected.Next();
    // The upper half of the draw, -32768 to 32767, becomes -3 up to just under 3; 16384, for
    // example, gives 1.5.
    const float jx = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    const float jy = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    // The click came in between, so the seed is put back to where the expected generator began.
    gRandomSeed = 99;
    screen.mCalls.clear();
    bento->Draw(g);
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    ASSERT_FALSE(screen.mCalls.empty());
    // The sign has to be the last call, since the vertices checked below are those of the last
    // triangles drawn.
    EXPECT_NE(screen.mCalls.back().find("wrong.tga"), std::string::npos) << screen.mCalls.back();
    ASSERT_FALSE(screen.mLastTriangles.empty());
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mX, static_cast<float>(x) + jx - 20.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mY, static_cast<float>(y) + jy - 20.0f);
    bento->Close();
}

// The next compartment (the vertical one, 40 px wide) pulses plainly: over one 400 ms period it
// swells to 115 % and shrinks to 85 % of its width, and a glow drawn over it in the highlight
// mode brightens with the swell and is gone at its smallest (a 5 % swell alone went unseen).
TEST_F(BentoGame, TheNextCompartmentSwellsAndGlowsInTime) {
    CDialogBento* bento = OpenBento(7);
    ASSERT_EQ(NextShape(*bento), 0);
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    float widest = 0.0f;
    float narrowest = 1000.0f;
    std::uint32_t brightestGlow = 0;
    std::uint32_t glowAtNarrowest = 0;
    // 40 updates of 10 ms cover the whole 400 ms period, so both extremes are met wherever in the
    // pulse the loop begins.
    for (int update = 0; update < 40; ++update) {
        Updates(*bento, 1);
        screen.mCalls.clear();
        screen.mTriangleCalls.clear();
        bento->Draw(g);
        float width = 0.0f;
        std::uint32_t glow = 0;
        std::size_t triangles = 0;
        for (const std::string& call : screen.mCalls) {
            if (!call.starts_with("DrawTexturedTriangles"))
                continue;
            // The vertex lists are stored apart from the call texts, one for each triangle call.
            // The index must therefore advance for every such call, before other pictures are
            // skipped, or the two would fall out of step.
            const std::vector<RasterVertex>& v = screen.mTriangleCalls[triangles++];
            if (call.find(" v.tga ") == std::string::npos || v.empty())
                continue;
            std::istringstream words(call);
            std::string skip;
            std::string colour;
            std::int32_t mode = -1;
            // The sixth word of the recorded call is the colour in hex and the seventh the draw
            // mode.
            words >> skip >> skip >> skip >> skip >> skip >> colour >> mode;
            if (mode == kDrawHighlight) {
                // The lowest colour byte stands for the glow's brightness; the glow is left out of
                // the width, which is measured on the plain picture alone.
                glow = std::stoul(colour, nullptr, 16) & 0xFFu;
                continue;
            }
            const auto [low, high] = std::minmax_element(
                v.begin(), v.end(), [](const RasterVertex& a, const RasterVertex& b) { return a.mX < b.mX; });
            width = std::max(width, high->mX - low->mX);
        }
        // A frame without the compartment would otherwise count as the narrowest one, with a width
        // of 0.
        ASSERT_GT(width, 0.0f) << "update " << update;
        widest = std::max(widest, width);
        if (width < narrowest) {
            narrowest = width;
            // Kept from the same frame as the width, so the last check ties the missing glow to
            // the smallest size and not just to some moment.
            glowAtNarrowest = glow;
        }
        brightestGlow = std::max(brightestGlow, glow);
    }
    // 46 and 34 pixels; the half pixel allows for a peak that falls between two updates.
    EXPECT_NEAR(widest, 40.0f * 1.15f, 0.5f);
    EXPECT_NEAR(narrowest, 40.0f * 0.85f, 0.5f);
    EXPECT_GE(brightestGlow, 140u);
    EXPECT_EQ(glowAtNarrowest, 0u);
    bento->Close();
}

TEST_F(BentoGame, ALayoutButtonReportsThePresetAsItStands) {
    CDialogBento* bento = OpenBento(7);
    bento->OnButtonClick("btnClose");
    ASSERT_TRUE(RunToReport(*bento));
    // A game played without a miss would give 4, so 3 shows that closing early skips the
    // evaluation.
    EXPECT_EQ(host.results.back().a, 3) << "the preset, not evaluated";
    EXPECT_TRUE(host.results.back().reported);
}

TEST_F(BentoGame, DataWithoutAFoodForACompartmentIsRefused) {
    // The only compartment wants a horizontal food and the only food is vertical, so a deal would
    // have no candidate to draw from.
    Write("data\\mini\\bento1.ini", "[main]\nstep=10\n[field0]\nshape=hor\n[carrot]\nimage=c.tga\nshape=vert\n");
    cBentoProto bad;
    bad.Load("data\\mini\\bento1.ini", 0, 1);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(proto->IsValid());
}

} // namespace
} // namespace Orvel::Test
