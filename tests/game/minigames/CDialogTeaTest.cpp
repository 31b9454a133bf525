/*
 * Plays the four-step tea game through its dialog and checks the dealing of variants, the clicks,
 * the wrong sign, the portraits and the refusal of bad data. A step's variants appear, wait for a
 * choice, and on the right click the chosen one flies to the work spot and falls while the rest
 * disappear; then the next step begins. Helpers watch the dialog's state and step to follow this
 * path, since clicks count only while it is choosing. Dealing and the sign's trembling draw from
 * the global random seed, which the tests copy into their own generator to predict the outcome.
 */
#include "game/minigames/CDialogTea.h"
#include "game/minigames/cTeaProto.h"

#include "MiniGameFixture.h"

#include "engine/graphics/Graphics.h"

#include <cmath>

namespace Orvel::Test {
namespace {

// Four variants of 40 x 40 in every step, dealt on an arc of radii 100 and 50 below the work
// spot (400, 300); the right ones are tea 2, addition 0, sugar 1 and spoon 3.
class TeaGame : public MiniGameTest {
protected:
    TeaGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_tea]\ntype=mini_tea\npath=data\\mini\\tea.ini\n");
        Write("data\\mini\\tea.ini", Ini("2", 4));
        LoadData();
    }
    // The formula is passed as text and the tea count separately, so a test can name a variant
    // that does not exist or leave the tea step without pictures. The other steps keep four
    // variants, and their formula entries stay valid.
    static std::string Ini(const std::string& teaFormula, int teaVariants) {
        std::string ini =
            "[main]\nx=400\ny=300\nradius_h=100\nradius_v=50\nwrong=wrong.tga\nr=200\ng=120\nb=40\na=255\n"
            "[teapot]\nx=10\ny=10\nimage=teapot.tga\n[fill]\nx=600\ny=300\nimage=fill.tga\n";
        for (const std::string_view step : cTeaProto::StepNames()) {
            ini += "[" + std::string(step) + "]\n";
            const int count = step == "tea" ? teaVariants : 4;
            for (int i = 0; i < count; ++i)
                ini += "image" + std::to_string(i) + "=" + std::string(step) + std::to_string(i) + ".tga\nshadow" +
                       std::to_string(i) + "=shadow.tga\n";
        }
        return ini + "[formula]\ntea=" + teaFormula + "\ndobavka=0\nsugar=1\nspoon=3\n";
    }
    // The variants are dealt by the time the dialog is open, so the seed is set before it is
    // built.
    CDialogTea* OpenTea(std::int32_t seed) {
        gRandomSeed = seed;
        auto* tea = new CDialogTea("dlgTea", 111, &guest, nullptr, nullptr);
        Open(*tea);
        return tea;
    }
    static void Click(CDialogTea& tea, std::int32_t x, std::int32_t y) {
        tea.OnMouseMove(x, y);
        tea.OnMouseDownCode(x, y, 1);
        tea.OnMouseUpCode(x, y, 1);
    }
    // Finds the step's right variant among those on show, wherever it was dealt; null when it is
    // not there.
    static const TeaItem* Right(const CDialogTea& tea) {
        for (const auto& item : tea.GetItems())
            if (item->variant->index == tea.RightVariant())
                return item.get();
        return nullptr;
    }
    // The limit keeps a game that never reaches the choice from hanging the run; the caller's next
    // check fails instead.
    static void UpdateUntilChoosing(CDialogTea& tea) {
        for (int i = 0; i < 100 && tea.GetState() != CDialogTea::kChoosing; ++i)
            tea.Update();
    }
    // Clicks the right variant of the step and updates until the next step's variants appear
    // (or the game is done).
    static void PlayStep(CDialogTea& tea) {
        UpdateUntilChoosing(tea);
        const TeaItem* right = Right(tea);
        ASSERT_NE(right, nullptr);
        // The step number is kept because the click starts the change to the next step, and the
        // chosen item leaves the list on the way, so its pointer is not used after the click.
        const std::int32_t step = tea.GetStep();
        Click(tea, static_cast<std::int32_t>(right->x), static_cast<std::int32_t>(right->y));
        for (int i = 0; i < 200 && tea.GetStep() == step && tea.GetState() != CDialogTea::kDone; ++i)
            tea.Update();
    }
    FakeGuest guest{3};
};

TEST_F(TeaGame, TheVariantsAreDealtOnFixedPlacesOfTheArc) {
    // The places from a quarter turn right of straight below to a quarter turn left of it.
    struct Place {
        float x;
        float y;
    };
    // These lie at 45, 75, 105 and 135 degrees, measured from the right towards the bottom of the
    // screen. The second is x = 400 + 100 cos 75 = 425.88 and y = 300 + 50 sin 75 = 348.30.
    constexpr std::array<Place, 4> kPlaces{
        {{470.7107f, 335.3553f}, {425.8819f, 348.2963f}, {374.1181f, 348.2963f}, {329.2893f, 335.3553f}}};
    for (const std::int32_t seed : {1, 2024}) {
        Generator expected{seed};
        std::vector<std::int32_t> left{0, 1, 2, 3};
        std::vector<std::int32_t> dealt;
        while (!left.empty()) {
            // Picks among the variants still left, and erasing the pick rules out duplicates. Seed
            // 1 draws 41, 18467, 6334 and 26500, so the indexes are 0, 1, 0, 0 and the deal is 0,
            // 2, 1, 3. The last variant costs a draw too, though there is no choice left.
            const auto k = static_cast<std::size_t>(static_cast<std::int32_t>(left.size()) * expected.Next15() / 32768);
            dealt.push_back(left[k]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        }
        CDialogTea* tea = OpenTea(seed);
        ASSERT_EQ(tea->GetItems().size(), 4u);
        EXPECT_EQ(gRandomSeed.load(), expected.seed) << "one draw per variant";
        for (std::size_t i = 0; i < 4; ++i) {
            const TeaItem& item = *tea->GetItems()[i];
            EXPECT_EQ(item.variant->index, dealt[i]) << "seed " << seed << " place " << i;
            EXPECT_NEAR(item.x, kPlaces[i].x, 0.001f) << i;
            EXPECT_NEAR(item.y, kPlaces[i].y, 0.001f) << i;
            EXPECT_EQ(item.state, TeaItem::kAppearing);
            // Half the 40-pixel width: an item's x and y are its centre, and the offset leads to
            // the left edge.
            EXPECT_EQ(item.offsetX, -20.0f);
        }
        tea->Close();
    }
}

TEST_F(TeaGame, TheWrongClicksDecideTheResult) {
    struct Case {
        std::int32_t wrong;
        std::int32_t result;
        std::int32_t tips;
    };
    // The second wrong click already brings the result to 0, and a third does not take it lower. A
    // single one is enough to lose the tips and turn the outcome to -1.
    for (const Case c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}, Case{3, 0, 0}}) {
        CDialogTea* tea = OpenTea(3);
        UpdateUntilChoosing(*tea);
        for (std::int32_t i = 0; i < c.wrong; ++i) {
            Click(*tea, 5, 5); // empty space is a wrong click
            EXPECT_EQ(tea->GetState(), CDialogTea::kWrongShown);
            Updates(*tea, 51); // the sign shows for 500 ms
        }
        // The wrong clicks all fall in the first step, and the four steps can still be completed
        // after them.
        for (int step = 0; step < 4; ++step)
            PlayStep(*tea);
        EXPECT_EQ(tea->GetState(), CDialogTea::kDone);
        EXPECT_EQ(tea->GetWrongClicks(), c.wrong);
        EXPECT_EQ(tea->GetOutcome(), c.wrong == 0 ? 1 : -1);
        ASSERT_TRUE(RunToReport(*tea));
        EXPECT_EQ(host.results.back().a, c.result) << c.wrong;
        EXPECT_EQ(tea->GetTips(0), c.tips) << c.wrong;
        EXPECT_EQ(tea->GetTips(1), 0);
    }
}

TEST_F(TeaGame, ClicksOutsideTheChoiceAreNotCounted) {
    CDialogTea* tea = OpenTea(9);
    Click(*tea, 5, 5);
    EXPECT_EQ(tea->GetWrongClicks(), 0) << "the variants are still appearing";
    UpdateUntilChoosing(*tea);
    Click(*tea, 5, 5);
    // Falls in the same 500 ms as the click before it, so the two count as one.
    Click(*tea, 5, 5);
    EXPECT_EQ(tea->GetWrongClicks(), 1) << "the wrong sign shows for 500 ms";
    Updates(*tea, 51);
    EXPECT_EQ(tea->GetState(), CDialogTea::kChoosing);
    const TeaItem* right = Right(*tea);
    Click(*tea, static_cast<std::int32_t>(right->x), static_cast<std::int32_t>(right->y));
    EXPECT_EQ(tea->GetChosen(), right);
    EXPECT_EQ(right->state, TeaItem::kFlying);
    Click(*tea, 5, 5);
    EXPECT_EQ(tea->GetWrongClicks(), 1) << "the chosen variant is on its way";
    Updates(*tea, 15);
    EXPECT_EQ(right->state, TeaItem::kFalling);
    EXPECT_EQ(right->x, 400.0f) << "it ends on the work spot";
    EXPECT_EQ(right->y, 300.0f);
    // By the end of these updates the chosen variant has left the list, so its pointer is not read
    // below.
    Updates(*tea, 20);
    EXPECT_EQ(tea->GetChosen(), nullptr);
    EXPECT_EQ(tea->GetState(), CDialogTea::kStepEnding);
    EXPECT_EQ(tea->GetItems().size(), 3u);
    for (const auto& item : tea->GetItems())
        EXPECT_EQ(item->state, TeaItem::kDisappearing);
    tea->Close();
}

TEST_F(TeaGame, TheWrongSignTremblesByTwoDrawsOfTheGenerator) {
    CDialogTea* tea = OpenTea(5);
    UpdateUntilChoosing(*tea);
    Click(*tea, 300, 100);
    ASSERT_EQ(tea->GetState(), CDialogTea::kWrongShown);
    // The first draw moves the sign down, the second across: up to 3 pixels either way.
    Generator expected{-123456};
    // The shift keeps the sign of the draw, unlike Next15, so the value runs from -32768 to 32767
    // and the offset from -3 to just under 3. Here the first draw gives -9901, which moves the
    // sign up by about 0.91 pixels.
    const float dy = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    const float dx = static_cast<float>(expected.Next() >> 16) * 3.0f / 32768.0f;
    // Set right before the frame, so that the sign's two draws are the first ones taken from this
    // seed.
    gRandomSeed = -123456;
    RecordingImage screen(1024, 768);
    Graphics g(&screen);
    tea->Draw(g);
    EXPECT_EQ(gRandomSeed.load(), expected.seed) << "two draws a frame";
    ASSERT_FALSE(screen.mCalls.empty());
    // The sign comes last, over the rest of the picture, which is why the last triangles recorded
    // are its own. Its first corner is the click point plus the tremble, less half of its 40
    // pixels.
    EXPECT_EQ(screen.mCalls.back().rfind("DrawTexturedTriangles wrong.tga ", 0), 0u) << screen.mCalls.back();
    ASSERT_FALSE(screen.mLastTriangles.empty());
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mX, 300.0f + dx - 20.0f);
    EXPECT_FLOAT_EQ(screen.mLastTriangles[0].mY, 100.0f + dy - 20.0f);
    tea->Close();
}

TEST_F(TeaGame, ThePortraitsReactToTheVariantUnderThePointer) {
    CDialogTea* tea = OpenTea(4);
    UpdateUntilChoosing(*tea);
    for (const auto& item : tea->GetItems()) {
        tea->OnMouseMove(static_cast<std::int32_t>(item->x), static_cast<std::int32_t>(item->y));
        tea->Update();
        EXPECT_EQ(tea->GetHovered(), item.get());
        EXPECT_TRUE(item->highlighted);
        // The reaction is 3 over the right variant and 1 over the others, so hovering alone tells
        // them apart.
        EXPECT_EQ(tea->GetResult(0), item->variant->index == tea->RightVariant() ? 3 : 1) << item->variant->index;
    }
    tea->OnMouseMove(5, 5);
    EXPECT_EQ(tea->GetHovered(), nullptr);
    tea->Close();
}

TEST_F(TeaGame, AStepThatCannotBeCompletedIsRefused) {
    struct Case {
        const char* formula;
        int variants;
    };
    // Variants are numbered from 0, so "4" is one past the last of four; in the last case the
    // formula names variant 0 of a step that has none.
    for (const Case c : {Case{"4", 4}, Case{"-1", 4}, Case{"0", 0}}) {
        Write("data\\mini\\tea.ini", Ini(c.formula, c.variants));
        cTeaProto bad;
        bad.Load("data\\mini\\tea.ini", 0, 1);
        EXPECT_FALSE(bad.IsValid()) << c.formula << " of " << c.variants;
    }
    // The file still holds the last bad case, but the prototypes loaded by the constructor came
    // from the good one. They are cleared so that LoadData reads the bad file.
    data->GetCommonProtos().clear();
    LoadData();
    CDialogTea* tea = OpenTea(1);
    EXPECT_TRUE(tea->GetItems().empty());
    ASSERT_TRUE(RunToReport(*tea));
    // The host still hears that the game is over, so the level is not left waiting, but the dialog
    // marks it as no result to report.
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
