/*
 * Plays the flower-picking mini-game and checks the shuffle, the pointing, the single deciding
 * click, the trembling of a wrong flower and the refusal of a display without flowers. The fixture
 * writes a display with three flowers, and a test seeds the generator, opens the dialog, points
 * and presses. Pointing and pressing are separate helpers because a press acts on the flower last
 * pointed at, wherever the pointer is by then. The drawing test reads back the calls that a
 * recording image collects.
 */
#include "game/minigames/CDialogFlowers.h"
#include "game/minigames/cFlowersProto.h"

#include "MiniGameFixture.h"

#include "engine/graphics/Graphics.h"

namespace Orvel::Test {
namespace {

// A display at (100, 100) with three places (horizontal centre, top) 100 pixels apart; the
// flowers are 40 x 60.
class FlowersGame : public MiniGameTest {
protected:
    FlowersGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_flowers]\ntype=mini_flowers\npath=data\\mini\\flowers.ini\n");
        // The places are relative to the display, and image_x is the middle of a flower while
        // image_y is its top. Section 3 has a place but no picture, which ends the list at three
        // kinds.
        Write("data\\mini\\flowers.ini", "[main]\nx=100\ny=100\nimage=display.tga\n"
                                         "[0]\nimage=rose.tga\nimage_x=50\nimage_y=20\nclose=rose_close.tga\n"
                                         "[1]\nimage=tulip.tga\nimage_x=150\nimage_y=20\nclose=tulip_close.tga\n"
                                         "[2]\nimage=daisy.tga\nimage_x=250\nimage_y=30\nclose=daisy_close.tga\n"
                                         "[3]\nimage_x=350\n");
        for (const char* name : {"rose.tga", "tulip.tga", "daisy.tga"})
            sizes[name] = {40, 60};
        LoadData();
    }
    CDialogFlowers* OpenFlowers(std::int32_t seed) {
        gRandomSeed = seed;
        auto* flowers = new CDialogFlowers("dlgFlowers", 120, &guest, nullptr, nullptr);
        Open(*flowers);
        return flowers;
    }
    // The list is ordered by kind, not by place, so the kind serves as the index; the shuffle test
    // confirms this. The reference looks into the dialog's own list, so state changes after a
    // click show through it.
    static const cFlower& OfKind(const CDialogFlowers& flowers, std::int32_t kind) {
        return flowers.GetFlowers().at(static_cast<std::size_t>(kind));
    }
    static void Point(CDialogFlowers& flowers, const cFlower& flower) { flowers.OnMouseMove(flower.x, flower.y); }
    // Leaves the pointer where it was, which lets a test press at coordinates off the flower and
    // still act on it.
    static void Press(CDialogFlowers& flowers, std::int32_t x, std::int32_t y) {
        flowers.OnMouseDownCode(x, y, 1);
        flowers.OnMouseUpCode(x, y, 1);
    }
    FakeGuest guest{3};
};

// Four draws are expected: one place for each of the three kinds, then the wanted kind. Two seeds
// are tried so that a match by chance on one deal is less likely.
TEST_F(FlowersGame, TheKindsAreShuffledOverThePlaces) {
    struct Place {
        std::int32_t x;
        std::int32_t top;
    };
    for (const std::int32_t seed : {1, 4242}) {
        Generator expected{seed};
        // Already moved by the display's corner: 100 + 50 gives x 150 and 100 + 20 gives the top
        // 120.
        std::vector<Place> places{{150, 120}, {250, 120}, {350, 130}};
        std::vector<Place> dealt;
        while (!places.empty()) {
            // Kind 0 chooses first among all three places, and the last kind takes what is left.
            // With three places a draw of 20000 gives 60000 / 32768 = 1, the middle one.
            const auto k =
                static_cast<std::size_t>(static_cast<std::int32_t>(places.size()) * expected.Next15() / 32768);
            dealt.push_back(places[k]);
            places.erase(places.begin() + static_cast<std::ptrdiff_t>(k));
        }
        const std::int32_t wanted = 3 * expected.Next15() / 32768;
        CDialogFlowers* flowers = OpenFlowers(seed);
        ASSERT_EQ(flowers->GetFlowers().size(), 3u) << "the kinds end at the first section without a picture";
        EXPECT_EQ(flowers->GetWanted(), wanted) << seed;
        EXPECT_EQ(gRandomSeed.load(), expected.seed);
        for (std::int32_t kind = 0; kind < 3; ++kind) {
            const cFlower& flower = OfKind(*flowers, kind);
            EXPECT_EQ(flower.kind, kind);
            EXPECT_EQ(flower.x, dealt[static_cast<std::size_t>(kind)].x) << "seed " << seed << " kind " << kind;
            // A top of 120 puts the centre at 150, the lower place's 130 puts it at 160. The
            // offsets of -20 and -30 lead back from the centre to the picture's top-left corner.
            EXPECT_EQ(flower.y, dealt[static_cast<std::size_t>(kind)].top + 30) << "the centre, half the height down";
            EXPECT_EQ(flower.offsetX, -20);
            EXPECT_EQ(flower.offsetY, -30);
        }
        EXPECT_EQ(flowers->GetResult(0), 2) << "neutral while nothing is pointed at";
        flowers->Close();
    }
}

TEST_F(FlowersGame, TheLastFlowerPointedAtStaysPointedAt) {
    CDialogFlowers* flowers = OpenFlowers(6);
    const std::int32_t wanted = flowers->GetWanted();
    const cFlower& other = OfKind(*flowers, (wanted + 1) % 3);
    const cFlower& right = OfKind(*flowers, wanted);
    // The picture's box: the left edge and the bottom row inside, the right edge outside.
    const std::int32_t left = other.x - 20;
    const std::int32_t top = other.y - 30;
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool inside;
    };
    // For a picture of 40 x 60, column 39 is inside and column 40 is not, while row 60 still
    // counts and row 61 does not.
    for (const Case c : {Case{left, top, true}, Case{left + 39, top + 60, true}, Case{left + 40, top + 30, false},
                         Case{left, top + 61, false}, Case{left - 1, top, false}})
        EXPECT_EQ(other.Contains(c.x, c.y), c.inside) << c.x - left << ", " << c.y - top;

    // The result follows the pointer before any click: 3 on the wanted flower, 1 on another one, 2
    // as long as none has been pointed at.
    Point(*flowers, right);
    flowers->Update();
    EXPECT_EQ(flowers->GetHovered(), &right);
    EXPECT_EQ(flowers->GetResult(0), 3);
    Point(*flowers, other);
    flowers->Update();
    EXPECT_TRUE(other.hovered);
    EXPECT_FALSE(right.hovered);
    EXPECT_EQ(flowers->GetResult(0), 1);
    // The point (5, 5) lies outside the display, so no flower can take over; the hovered one is
    // replaced by another flower but not cleared.
    flowers->OnMouseMove(5, 5);
    flowers->Update();
    EXPECT_EQ(flowers->GetHovered(), &other) << "off every flower the last one stays";
    EXPECT_EQ(flowers->GetResult(0), 1);
    // So a click anywhere acts on it.
    Press(*flowers, 5, 5);
    EXPECT_EQ(flowers->GetOutcome(), CDialogFlowers::kLost);
    EXPECT_EQ(other.state, cFlower::kTrembling);
    flowers->Close();
}

// A win gives result 4 with 20 tips and a loss 0 without tips. There is no second try.
TEST_F(FlowersGame, OneClickDecidesAndTheResultsWaitForTheFlower) {
    for (const bool win : {true, false}) {
        CDialogFlowers* flowers = OpenFlowers(8);
        const std::int32_t wanted = flowers->GetWanted();
        const cFlower& clicked = OfKind(*flowers, win ? wanted : (wanted + 2) % 3);
        Point(*flowers, clicked);
        // No Update comes between the move and the press, so the move alone must already have set
        // the hovered flower.
        Press(*flowers, clicked.x, clicked.y);
        EXPECT_EQ(clicked.state, win ? cFlower::kPulsing : cFlower::kTrembling);
        EXPECT_FALSE(clicked.hovered);
        // Points at a third flower after the decision. Were the input still taken, the hovered
        // flower would change and the press would act on it.
        Point(*flowers, OfKind(*flowers, (wanted + 1) % 3));
        Press(*flowers, 0, 0);
        EXPECT_EQ(flowers->GetHovered(), &clicked) << "input is ignored once decided";
        // After 50 steps, 500 ms, the flower is still reacting; the 51st step settles its state
        // and frees the results.
        Updates(*flowers, 50);
        EXPECT_FALSE(flowers->CanShowResults()) << "the flower reacts for 500 ms";
        Updates(*flowers, 1);
        EXPECT_EQ(clicked.state, win ? cFlower::kPicked : cFlower::kRejected);
        EXPECT_TRUE(flowers->CanShowResults());
        ASSERT_TRUE(RunToReport(*flowers));
        EXPECT_EQ(host.results.back().a, win ? 4 : 0);
        EXPECT_EQ(flowers->GetTips(0), win ? 20 : 0);
    }
}

TEST_F(FlowersGame, ARejectedFlowerTremblesRedByTwoDrawsOfTheGenerator) {
    CDialogFlowers* flowers = OpenFlowers(6);
    // The test needs kind 2 to be a wrong one, because its picture is drawn last and its calls can
    // then be found at the end of the list.
    ASSERT_NE(flowers->GetWanted(), 2);
    const cFlower& rejected = OfKind(*flowers, 2); // drawn last
    Point(*flowers, rejected);
    Press(*flowers, rejected.x, rejected.y);
    ASSERT_EQ(rejected.state, cFlower::kTrembling);
    // The first draw moves the flower down, the second across.
    Generator expected{99};
    // Scales a draw to a shift in pixels: a shifted value of 16384 gives 1.5. The two draws stand
    // in separate statements so that their order is fixed.
    const float dy = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    const float dx = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    // Set after the deal and right before the frame, so the two draws of the trembling flower are
    // the first ones after 99. The seed check below shows that the frame makes no others.
    gRandomSeed = 99;
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    flowers->Draw(g);
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    ASSERT_GE(screen.mCalls.size(), 2u);
    // The flower is drawn in two passes, and the last two calls are the grey picture and the red
    // one laid over it.
    const std::string& grey = screen.mCalls[screen.mCalls.size() - 2];
    const std::string& red = screen.mCalls.back();
    EXPECT_NE(grey.find("daisy.tga"), std::string::npos) << grey;
    EXPECT_NE(grey.find(" 0 offset"), std::string::npos) << "the grey pass is normal: " << grey;
    EXPECT_NE(red.find(" 5 offset"), std::string::npos) << "the red pass is additive: " << red;
    ASSERT_FALSE(screen.mLastTriangles.empty());
    // The shifted centre plus the picture's offset gives the corner. The triangles are those of
    // the last call, so this is the red pass.
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mX, static_cast<float>(rejected.x) + dx - 20.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mY, static_cast<float>(rejected.y) + dy - 30.0f);
    // The mask leaves out the alpha byte and compares the colour alone.
    EXPECT_EQ(screen.mLastTriangles[0].mColor & 0xffffffu, 0x800000u) << "red";
    flowers->Close();
}

// The first section has no picture, so the list of kinds ends before it begins. The proto loaded
// by the fixture is cleared first so that the new data takes its place; the dialog then ends
// without reporting a result.
TEST_F(FlowersGame, ADisplayWithoutFlowersIsRefused) {
    Write("data\\mini\\flowers.ini", "[main]\nx=100\ny=100\nimage=display.tga\n[0]\nimage_x=50\n");
    data->GetCommonProtos().clear();
    LoadData();
    CDialogFlowers* flowers = OpenFlowers(1);
    EXPECT_FALSE(flowers->IsPlayable());
    EXPECT_TRUE(flowers->GetFlowers().empty());
    ASSERT_TRUE(RunToReport(*flowers));
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
