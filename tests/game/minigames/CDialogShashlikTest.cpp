/*
 * Drives the skewer dialog with mouse clicks and fixed random seeds, and checks the order it
 * draws, the pieces it places and the result it reports. The fixture writes a prototype file and
 * picture sizes and loads them; a test then opens the dialog, runs updates and clicks bowls. Game
 * time passes through updates of about 10 ms, so waits are written as counts of updates. The
 * random seed is a global that has to be set before the dialog is built, or the order cannot be
 * predicted.
 */
#include "game/minigames/CDialogShashlik.h"
#include "game/minigames/cShashlikProto.h"

#include "MiniGameFixture.h"

namespace Orvel::Test {
namespace {

// Bowls of 100 x 80 at x = 100, 220, 340, 460 (y 500); pieces 30, 40, 50 and 60 pixels wide;
// the stick's first place left of (700, 300) with 4 pixels between pieces; orders of four.
class ShashlikGame : public MiniGameTest {
protected:
    ShashlikGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_shashlik]\ntype=mini_shashlik\npath=data\\mini\\shashlik0.ini\n");
        Write("data\\mini\\shashlik0.ini", Ini(4));
        // The image loader looks a size up when it makes a picture and falls back to 40 x 40, so
        // the sizes are entered before LoadData.
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string name(cShashlikProto::KindNames()[i]);
            sizes[name + ".tga"] = {100, 80};
            sizes[name + "_piece.tga"] = {30 + 10 * static_cast<std::int32_t>(i), 40};
        }
        LoadData();
    }
    static std::string Ini(std::int32_t num) {
        std::string ini = "[main]\nwrong=wrong.tga\nx=700\ny=300\nstep=4\n[back]\nimage=back.tga\n"
                          "[stick]\nx=300\ny=280\nimage=stick.tga\n[wish]\nx=500\ny=50\nimage=wish.tga\n"
                          "[task]\nnum=" +
                          std::to_string(num) + "\nx=600\ny=100\nscale=0.5\n";
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string name(cShashlikProto::KindNames()[i]);
            ini += "[" + name + "]\nx=" + std::to_string(100 + 120 * i) + "\ny=500\nsrc=" + name + ".tga\ndst=" + name +
                   "_piece.tga\n";
        }
        return ini;
    }
    // The seed goes in first because the order is already drawn from it when this returns. The
    // application owns the dialog once it is shown, so tests hold a plain pointer and do not
    // delete it.
    CDialogShashlik* OpenSkewer(std::int32_t seed) {
        gRandomSeed = seed;
        auto* skewer = new CDialogShashlik("dlgShashlik", 126, &guest, nullptr, nullptr);
        Open(*skewer);
        return skewer;
    }
    // The kind doubles as the bowl's index. A bowl's position is its centre, so the move, press
    // and release land well inside the picture.
    static void ClickBowl(CDialogShashlik& skewer, std::int32_t kind) {
        const cShashlikItem& bowl = skewer.GetBowls()[static_cast<std::size_t>(kind)];
        const auto x = static_cast<std::int32_t>(bowl.position.x);
        const auto y = static_cast<std::int32_t>(bowl.position.y);
        skewer.OnMouseMove(x, y);
        skewer.OnMouseDownCode(x, y, 1);
        skewer.OnMouseUpCode(x, y, 1);
    }
    // A kind the order does not hold; -1 when it holds all four.
    static std::int32_t Unwanted(const CDialogShashlik& skewer) {
        for (std::int32_t kind = 0; kind < 4; ++kind)
            if (std::find(skewer.GetOrder().begin(), skewer.GetOrder().end(), kind) == skewer.GetOrder().end())
                return kind;
        return -1;
    }

    FakeGuest guest{0};
};

TEST_F(ShashlikGame, TheOrderComesFromTheSeedAndEachClickFillsItsKindsNextPlace) {
    Generator expected{1};
    std::vector<std::int32_t> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(expected.Next15() * 4 >> 15);
    CDialogShashlik* skewer = OpenSkewer(1);
    EXPECT_EQ(skewer->GetOrder(), order);
    EXPECT_EQ(skewer->GetBowls()[2].position.x, 390.0f) << "bowl centre from its top-left";
    EXPECT_EQ(skewer->GetBowls()[2].position.y, 540.0f);
    Updates(*skewer, 30);
    // Clicked from the last place's kind to the first: each fills its kind's next free place.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        ClickBowl(*skewer, *it);
    ASSERT_EQ(skewer->GetPieces().size(), 4u);
    // Pieces stack leftwards from x = 700, so the shift adds up the widths and gaps of a piece and
    // those before it. The order 0, 2, 0, 3 puts them at 666, 612, 578 and 514.
    float shift = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const cShashlikItem& piece = *skewer->GetPieces()[i];
        EXPECT_EQ(piece.orderPosition, static_cast<std::int32_t>(i) + 1) << "kept in place order";
        EXPECT_EQ(piece.kind, order[i]);
        shift += static_cast<float>(30 + 10 * order[i] + 4);
        EXPECT_EQ(piece.position.x, 700.0f - shift) << i;
        EXPECT_EQ(piece.motion, cShashlikItem::kLanding);
    }
    EXPECT_EQ(skewer->GetGameState(), 1);
    EXPECT_FALSE(skewer->CanShowResults()) << "the pieces are still landing";
    Updates(*skewer, 20);
    EXPECT_TRUE(skewer->CanShowResults());
    ASSERT_TRUE(RunToReport(*skewer));
    EXPECT_EQ(host.results.back().a, 4);
}

TEST_F(ShashlikGame, WrongPicksDecideTheResult) {
    struct Case {
        std::int32_t wrong;
        std::int32_t result;
        std::int32_t tips;
    };
    // Seed 8's order leaves a kind out.
    for (const Case& c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        CDialogShashlik* skewer = OpenSkewer(8);
        const std::int32_t unwanted = Unwanted(*skewer);
        ASSERT_GE(unwanted, 0);
        Updates(*skewer, 30);
        for (std::int32_t i = 0; i < c.wrong; ++i) {
            ClickBowl(*skewer, unwanted);
            EXPECT_TRUE(skewer->IsWrongShown());
            EXPECT_EQ(skewer->GetBowls()[static_cast<std::size_t>(unwanted)].motion, cShashlikItem::kShaking);
            // Input is blocked while the sign shows, so the next click has to wait out its 600 ms
            // or it would not count.
            Updates(*skewer, 61);
        }
        for (const std::int32_t kind : std::vector<std::int32_t>(skewer->GetOrder()))
            ClickBowl(*skewer, kind);
        ASSERT_TRUE(RunToReport(*skewer));
        EXPECT_EQ(host.results.back().a, c.result) << c.wrong;
        EXPECT_EQ(skewer->GetTips(0), c.tips);
    }
}

TEST_F(ShashlikGame, AKindWithAllItsPlacesFilledIsAWrongPickAndTheSignBlocksInput) {
    CDialogShashlik* skewer = OpenSkewer(8);
    Updates(*skewer, 30);
    const std::int32_t kind = skewer->GetOrder().front();
    const auto count = std::count(skewer->GetOrder().begin(), skewer->GetOrder().end(), kind);
    for (std::int32_t i = 0; i < count; ++i)
        ClickBowl(*skewer, kind);
    // Places count from 1, so 0 means that the kind has no free place left.
    EXPECT_EQ(skewer->NeededPlace(kind), 0);
    EXPECT_EQ(skewer->GetWrongPicks(), 0);
    ClickBowl(*skewer, kind);
    EXPECT_EQ(skewer->GetWrongPicks(), 1);
    EXPECT_TRUE(skewer->IsWrongShown());
    const cShashlikItem* shaking = skewer->GetHovered();
    ASSERT_NE(shaking, nullptr);
    EXPECT_EQ(shaking->motion, cShashlikItem::kShaking);
    // The bowl calms after 400 ms; presses and hovering stay blocked until the sign goes at 600.
    Updates(*skewer, 40);
    EXPECT_EQ(shaking->motion, cShashlikItem::kStill);
    const std::size_t pieces = skewer->GetPieces().size();
    // One click on another kind that the order still needs: unblocked, it would add a piece and
    // move the hover, so both staying as they were proves the block.
    for (const std::int32_t other : skewer->GetOrder())
        if (other != kind) {
            ClickBowl(*skewer, other);
            break;
        }
    EXPECT_EQ(skewer->GetPieces().size(), pieces);
    EXPECT_EQ(skewer->GetHovered(), shaking);
    Updates(*skewer, 21);
    EXPECT_FALSE(skewer->IsWrongShown());
    skewer->Close();
}

TEST_F(ShashlikGame, DataThatCannotMakeAGameIsRefused) {
    struct Case {
        std::string ini;
        bool valid;
    };
    std::string noBowl = Ini(4);
    // The fixture's loader returns no picture for a path starting with "missing", so the onion
    // bowl cannot load. The 13 is the length of "src=onion.tga".
    noBowl.replace(noBowl.find("src=onion.tga"), 13, "src=missing.tga");
    // The order length is accepted up to 16; 17, zero and a negative number are refused.
    for (const Case& c :
         {Case{Ini(0), false}, Case{Ini(-3), false}, Case{Ini(17), false}, Case{Ini(16), true}, Case{noBowl, false}}) {
        Write("data\\mini\\shashlik1.ini", c.ini);
        cShashlikProto proto;
        proto.Load("data\\mini\\shashlik1.ini", 0, 1);
        EXPECT_EQ(proto.IsValid(), c.valid) << c.ini.substr(c.ini.find("num="), 7);
    }
}

} // namespace
} // namespace Orvel::Test
