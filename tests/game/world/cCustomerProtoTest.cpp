/*
 * Loads customer kinds from small data files and checks what comes out: values, clips, pictures,
 * food reactions, loading progress and the drawn portrait. Load takes a base path and adds the
 * endings _stay.ini, _body.ini and _foot.ini itself. Pictures come through the global gImageCache,
 * and tests that need their own loader point it at a local cache and set it back to mCache before
 * the local one is destroyed. Progress arrives through another global, the sink that the fixture
 * installs and removes.
 */
#include "game/world/cCustomerProto.h"

#include "engine/graphics/Graphics.h"
#include "game/world/LoadingProgress.h"

#include "ClipFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvel::Test {
namespace {

// Global because the sink is a lambda without captures. The fixture empties it for each test, so
// values of an earlier load cannot mix in.
std::vector<float> gProgress;

class CustomerProtoTest : public ClipDataTest {
protected:
    CustomerProtoTest() {
        gProgress.clear();
        SetLoadingProgressSink([](float f) { gProgress.push_back(f); });
    }
    // Takes the sink away so that loads after this fixture no longer write into gProgress.
    ~CustomerProtoTest() override { SetLoadingProgressSink(nullptr); }

    // A kind with idle0..idle2 and idle4 (no idle3), two reaction tables and a front walk.
    void WriteKind(const std::string& param) {
        // The parameter text is pasted between two section headers, so it must be whole lines,
        // each ending in a newline; otherwise the [default] header would be joined to its last
        // line. An empty string gives an empty [param] section.
        Write("DATA\\OBJECTS\\OTTER\\otter_stay.ini",
              "[param]\n" + param +
                  "[default]\nframes=4\ntime=400\n"
                  "[stay_move_front]\nname=walk_front.tga\nframes=8\n"
                  "[stay_dance_front]\nname=dance.tga\n"
                  "[portrait]\nvery_bad=p0.tga\nnormal=p2.tga\nvery_good=p4.tga\n"
                  "[icon]\nimage=icon.tga\n"
                  "[react0]\nfood0=3\nfood5=1\n[react3]\nfood2=4\n");
        Write("DATA\\OBJECTS\\OTTER\\otter_body.ini", "[idle0]\nname=i0.tga\n[idle1]\nname=i1.tga\n"
                                                      "[idle2]\nname=i2.tga\n[idle4]\nname=i4.tga\n"
                                                      "[eat]\nname=eat.tga\nframes=6\ntime=600\n");
        Write("DATA\\OBJECTS\\OTTER\\otter_foot.ini",
              "[default]\nframes=4\ntime=400\n[idle0]\nname=foot.tga\n[book]\nname=foot.tga\n");
    }
};

TEST_F(CustomerProtoTest, LoadsValuesClipsAndPicturesOfTheThreeFiles) {
    WriteKind("speed=1.5\nwant_max=3\nlevel=2\nsound_happy=OTTER_HAPPY\nsound_angry=OTTER_ANGRY\n");
    cCustomerProto kind;
    // Progress starts at 0.2 and covers a span of 0.5, so the last value reported must be 0.2 +
    // 0.5 = 0.7.
    kind.Load("DATA\\OBJECTS\\OTTER\\otter", 0.2f, 0.5f);
    EXPECT_FLOAT_EQ(kind.GetSpeed(), 1.5f);
    EXPECT_EQ(kind.GetWantMax(), 3);
    EXPECT_EQ(kind.GetLevel(), 2);
    EXPECT_EQ(kind.GetSoundHappy(), "OTTER_HAPPY");
    EXPECT_EQ(kind.GetSoundAngry(), "OTTER_ANGRY");
    EXPECT_EQ(kind.GetName(), "") << "the base path is not the kind's name";
    // Idle clips are counted from 0 up to the first gap, so a clip numbered after a gap is not
    // reached.
    EXPECT_EQ(kind.GetIdleCount(), 3) << "idle3 is missing; idle4 does not count";
    EXPECT_TRUE(kind.HasBodyClip(cCustomerProto::kEat));
    EXPECT_FALSE(kind.HasBodyClip(cCustomerProto::kMenu));
    EXPECT_EQ(kind.GetBodyClip(cCustomerProto::kEat).frames, 6);
    EXPECT_EQ(kind.GetFootClip(cCustomerProto::kBook).frames, 4) << "frames from the default section";
    EXPECT_EQ(kind.GetFootClip(cCustomerProto::kEat).image, nullptr) << "a picture is never a default";

    // Direction 4 is the front, and the second index picks walk (1) or dance (2). The section's
    // own 8 frames win over the default of 4, while the time of 400 comes from the default section
    // and is held as 40.
    const cAnimClip& walk = kind.GetStayClip(4, 1);
    EXPECT_EQ(walk.frames, 8);
    EXPECT_EQ(walk.time, 40);
    EXPECT_NE(kind.GetStayClip(4, 2).image, nullptr);
    EXPECT_EQ(kind.GetStayClip(0, 1).image, nullptr) << "no back walk";

    // Portraits are indexed by mood from very_bad at 0 over normal at 2 to very_good at 4; the
    // file leaves out the one for 1, which stays null.
    EXPECT_NE(kind.GetPortrait(0), nullptr);
    EXPECT_EQ(kind.GetPortrait(1), nullptr);
    EXPECT_NE(kind.GetIconImage(), nullptr);
    EXPECT_EQ(kind.GetFoodReaction(0, 0), 3);
    EXPECT_EQ(kind.GetFoodReaction(0, 5), 1);
    EXPECT_EQ(kind.GetFoodReaction(3, 2), 4);
    // Foods run from 0 to 5. An index past them gives the middle grade 2 instead of reading beyond
    // the table.
    EXPECT_EQ(kind.GetFoodReaction(3, 6), 2) << "above the six foods";
    EXPECT_EQ(kind.GetFoodReaction(6), 2);

    ASSERT_FALSE(gProgress.empty());
    EXPECT_FLOAT_EQ(gProgress.back(), 0.7f);
    for (std::size_t i = 1; i < gProgress.size(); ++i)
        EXPECT_GE(gProgress[i], gProgress[i - 1]) << "progress never goes back";

    kind.ReleaseImages();
    EXPECT_EQ(mCache.GetEntryCount(), 0u) << "every clip, portrait and the icon went back";
}

TEST_F(CustomerProtoTest, ActivityTimeScales) {
    struct Case {
        const char* param;
        std::int32_t time;
    };
    // The scale multiplies a base of 5000, so 2 gives 10000. A scale of 0 is treated like a
    // missing one, since an activity of no length would otherwise result.
    const Case cases[] = {{"", 5000}, {"time_scale=0\n", 5000}, {"time_scale=2\n", 10000}};
    for (const Case& c : cases) {
        WriteKind(c.param);
        cCustomerProto kind;
        kind.Load("DATA\\OBJECTS\\OTTER\\otter", 0.0f, 1.0f);
        EXPECT_EQ(kind.GetActivityTime(), c.time) << c.param;
    }
}

TEST_F(CustomerProtoTest, AnEmptyIconPathLoadsNothing) {
    Write("DATA\\OBJECTS\\MOLE\\mole_stay.ini", "[param]\nspeed=1\n[icon]\nimage=");
    std::vector<std::string> asked;
    // A loader that only notes the paths it is asked for, so the test can see that the empty value
    // after "image=" never reaches it.
    cImageCache cache([&asked](const std::string& path) {
        asked.push_back(path);
        return std::unique_ptr<Image>();
    });
    gImageCache = &cache;
    cCustomerProto kind;
    kind.Load("DATA\\OBJECTS\\MOLE\\mole", 0.0f, 1.0f);
    EXPECT_EQ(kind.GetIconImage(), nullptr);
    EXPECT_TRUE(asked.empty()) << "no empty path is asked for, so no missing-picture box: "
                               << (asked.empty() ? "" : asked.front());
    // The local cache dies at the end of this test, so the global must point at the fixture's
    // cache again before that.
    gImageCache = &mCache;
}

TEST(CustomerProtoRules, ReactionsAndSharedFoods) {
    // Strengthening pushes a mild reaction to its extreme, 1 to 0 and 3 to 4, and leaves 0, 2 and
    // 4 as they are.
    const std::int32_t strengthened[5] = {0, 0, 2, 4, 4};
    for (std::int32_t grade = 0; grade < 5; ++grade)
        EXPECT_EQ(cCustomerProto::StrengthenReaction(grade), strengthened[grade]) << grade;

    struct Case {
        float boxW, boxH, w, h, scale;
    };
    // The scale is the smaller of the width and height ratios, with 1 as its upper limit. For 80 x
    // 100 in a box of 100 x 50 the ratios are 1.25 and 0.5, giving 0.5; for 50 x 40 in 100 x 100
    // both exceed 1, so it stays at 1.
    const Case scales[] = {
        {100, 100, 200, 100, 0.5f},        {100, 100, 50, 40, 1.0f}, {100, 50, 80, 100, 0.5f},
        {100, 100, 100, 300, 1.0f / 3.0f}, {40, 100, 80, 50, 0.5f},
    };
    for (const Case& c : scales)
        EXPECT_FLOAT_EQ(cCustomerProto::PortraitScale(c.boxW, c.boxH, c.w, c.h), c.scale)
            << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
}

TEST_F(CustomerProtoTest, PairsShareAFoodBothLikeInThatEpisode) {
    // A food counts as liked from grade 2 up, and both kinds must like the same one in the asked
    // episode. In episode 1, a and b fail on food0 (2 against 1) and on food1 (1 against 3), while
    // a and c share food0 (2 and 3). Foods without a key are not liked. Only the stay files exist
    // here, so Load must manage without the other two.
    Write("a_stay.ini", "[react1]\nfood0=2\nfood1=1\n");
    Write("b_stay.ini", "[react1]\nfood0=1\nfood1=3\n[react2]\nfood4=2\n");
    Write("c_stay.ini", "[react1]\nfood0=3\n[react2]\nfood4=4\n");
    cCustomerProto a;
    cCustomerProto b;
    cCustomerProto c;
    a.Load("a", 0, 1);
    b.Load("b", 0, 1);
    c.Load("c", 0, 1);
    EXPECT_FALSE(a.SharesLikedFood(1, b));
    EXPECT_TRUE(a.SharesLikedFood(1, c));
    EXPECT_TRUE(b.SharesLikedFood(2, c));
    EXPECT_FALSE(b.SharesLikedFood(1, c)) << "food1 pleases only b";
}

TEST_F(CustomerProtoTest, APortraitStandsOnTheBoxBottomNeverLarger) {
    Write("k_stay.ini", "[portrait]\nvery_good=wide.tga\nnormal=small.tga\n");
    cImageCache cache([](const std::string& path) -> std::unique_ptr<Image> {
        auto image = std::make_unique<RecordingImage>(path == "wide.tga" ? 200 : 50, path == "wide.tga" ? 100 : 40);
        image->mName = path;
        return image;
    });
    gImageCache = &cache;
    cCustomerProto kind;
    kind.Load("k", 0, 1);
    RecordingImage screen(640, 480);
    Graphics graphics(&screen);
    // The box runs from (10, 20) to (110, 120). The 200 x 100 picture is halved to 100 x 50 and
    // stands on the bottom edge, so its top is 120 - 50 = 70. The small one keeps 50 x 40 and is
    // centred: x is 10 + (100 - 50) / 2 = 35 and y is 120 - 40 = 80.
    kind.DrawPortrait(graphics, 128, {10, 20}, {110, 120}, 4);
    kind.DrawPortrait(graphics, 255, {10, 20}, {110, 120}, 2);
    kind.DrawPortrait(graphics, 255, {10, 20}, {110, 120}, 0); // no such portrait
    ASSERT_EQ(screen.mCalls.size(), 2u);
    EXPECT_NE(screen.mCalls[0].find("wide.tga (10,70,100,50)"), std::string::npos) << screen.mCalls[0];
    // The alpha of 128 is 80 in hexadecimal, the top byte of the colour.
    EXPECT_NE(screen.mCalls[0].find("80ffffff"), std::string::npos) << "white at the given alpha";
    EXPECT_NE(screen.mCalls[1].find("small.tga"), std::string::npos) << screen.mCalls[1];
    EXPECT_NE(screen.mCalls[1].find("(35,80,50,40)"), std::string::npos) << "not enlarged: " << screen.mCalls[1];
    // Drawing with alpha must not leave the colouring switched on for whatever is drawn next.
    EXPECT_FALSE(graphics.GetColorizeImages());
    // The pictures came from the local cache, so they are given back while the global still points
    // at it.
    kind.ReleaseImages();
    gImageCache = &mCache;
}

} // namespace
} // namespace Orvel::Test
