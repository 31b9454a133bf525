/*
 * Checks the balloon widget: where its frame pieces and arrow lie, how its height follows the
 * text, when queued texts appear and what gets drawn. The fixture registers small images of known
 * size, and its Balloon helper sets the quad and properties before calling Init. ShowText lays a
 * text out and starts "appear" at once, while SayText queues it for a later Update, after the old
 * text has been hidden. Expected positions are the image sizes added to the quad by hand.
 */
#include "game/objects/sObjBaloon.h"

#include "WidgetFixture.h"
#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

// Corners are compared in order, from left-up clockwise, so a mirrored piece differs from a plain
// one even when it covers the same area.
void ExpectQuad(const FloatQuad& actual, const FloatQuad& expected, const std::string& label) {
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(actual.corners[k].x, expected.corners[k].x, 1e-3f) << label << " corner " << k + 1;
        EXPECT_NEAR(actual.corners[k].y, expected.corners[k].y, 1e-3f) << label << " corner " << k + 1;
    }
}

// A 200 x 32 balloon at (100, 50): corners 10 x 8, a 6-pixel horizontal edge, a 5-pixel
// vertical edge, a 12 x 6 arrow; "appear" fades in and "hide" fades out over 20 updates.
class BalloonTest : public Test::WidgetFixture {
protected:
    void SetUp() override {
        // The override replaces the base set-up, so it has to be called here, before images are
        // added to the fixture.
        Orvel::Test::WidgetFixture::SetUp();
        for (const char* corner : {"lu", "ru", "rd", "ld"})
            AddResource(corner, "img\\10x8.png", false, 1, 1);
        AddResource("hr", "img\\4x6.png", false, 1, 1);
        AddResource("vr", "img\\5x4.png", false, 1, 1);
        AddResource("arr", "img\\12x6.png", false, 1, 1);
        AddResource("fon", "img\\4x4.png", false, 1, 1);
    }
    // extra goes in after the defaults and before Init, so a test can add a property or give one
    // again: a second _sFont takes the place of FONT_TEST. With withLeftUp false one corner has no
    // image, which shows how the frame copes with a missing piece.
    std::unique_ptr<sObjBaloon> Balloon(std::vector<sProperty> extra = {}, bool withLeftUp = true) {
        auto balloon = std::make_unique<sObjBaloon>();
        balloon->mName = "balloon";
        balloon->mQuad = FloatQuad{{{{100, 50}, {300, 50}, {300, 82}, {100, 82}}}};
        balloon->mProperties = {{"_keyImgRU", "ru"},
                                {"_keyImgRD", "rd"},
                                {"_keyImgLD", "ld"},
                                {"_keyImgHR", "hr"},
                                {"_keyImgVR", "vr"},
                                {"_keyImgArr", "arr"},
                                {"_keyImgFon", "fon"},
                                {"_sFont", "FONT_TEST"},
                                {"_iLineSpacing", "20"},
                                {"_fXPointArr", "3"},
                                {"_fYPointArr", "4"},
                                {"_iAniKey_appear", "3"},
                                {"_iAniRate_appear", "10"},
                                {"_sAniKey_appear_1", "c(0,255,255,255)"},
                                {"_sAniKey_appear_3", "c(255,255,255,255)"},
                                {"_iAniKey_hide", "3"},
                                {"_iAniRate_hide", "10"},
                                {"_sAniKey_hide_1", "c(255,255,255,255)"},
                                {"_sAniKey_hide_3", "c(0,255,255,255)"}};
        if (withLeftUp)
            balloon->mProperties.push_back({"_keyImgLU", "lu"});
        balloon->mProperties.insert(balloon->mProperties.end(), extra.begin(), extra.end());
        balloon->Init();
        return balloon;
    }
    // Callers pick counts beyond the 20 updates of a fade: 30 completes one, and 60 would complete
    // a hide and the "appear" after it.
    static void Run(sObjBaloon& balloon, int updates) {
        for (int i = 0; i < updates; ++i)
            balloon.Update(i);
    }
    static FloatQuad Box(float left, float top, float right, float bottom) {
        return FloatQuad{{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}};
    }
    // Takes the corners in a free order, for mirrored strips and for bands with a missing end.
    static FloatQuad Quad(FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d) { return FloatQuad{{{a, b, c, d}}}; }
};

TEST_F(BalloonTest, FrameLiesAroundTheQuad) {
    auto balloon = Balloon();
    struct Case {
        sObjBaloon::Piece piece;
        FloatQuad quad;
        const char* name;
    };
    // Corner pieces lie outside the quad: left-up spans 100 - 10 = 90 to 100 across and 50 - 8 =
    // 42 to 50 down. The edge strips are flush with the outer side, so the left one spans 90 to
    // 95, while a band fills the full depth of 10 or 8 between two corners.
    const Case cases[] = {
        {sObjBaloon::kCornerLeftUp, Box(90, 42, 100, 50), "left-up"},
        {sObjBaloon::kCornerRightUp, Box(300, 42, 310, 50), "right-up"},
        {sObjBaloon::kCornerRightDown, Box(300, 82, 310, 90), "right-down"},
        {sObjBaloon::kCornerLeftDown, Box(90, 82, 100, 90), "left-down"},
        {sObjBaloon::kEdgeLeft, Box(90, 50, 95, 82), "left edge"},
        // the right and bottom strips show their image mirrored
        {sObjBaloon::kEdgeRight, Quad({310, 50}, {305, 50}, {305, 82}, {310, 82}), "right edge"},
        {sObjBaloon::kEdgeTop, Box(100, 42, 300, 48), "top edge"},
        {sObjBaloon::kEdgeBottom, Quad({100, 90}, {300, 90}, {300, 84}, {100, 84}), "bottom edge"},
        {sObjBaloon::kBandTop, Box(100, 42, 300, 50), "top band"},
        {sObjBaloon::kBandBottom, Box(100, 82, 300, 90), "bottom band"},
        {sObjBaloon::kBandLeft, Box(90, 50, 100, 82), "left band"},
        {sObjBaloon::kBandRight, Box(300, 50, 310, 82), "right band"},
    };
    for (const Case& c : cases)
        ExpectQuad(balloon->mPieces[c.piece], c.quad, c.name);
    EXPECT_FLOAT_EQ(balloon->mBaseWidth, 200.0f);
    balloon->ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("lu"));
    EXPECT_FALSE(IsResourceLoaded("fon"));

    // Without its image the corner piece stays at zeros. The top band takes its left side from
    // that piece and its right side from the left side of the right-up corner, so it stretches
    // from (0, 0) to x = 300.
    auto noLeftUp = Balloon({}, false);
    ExpectQuad(noLeftUp->mPieces[sObjBaloon::kCornerLeftUp], Box(0, 0, 0, 0), "missing left-up");
    ExpectQuad(noLeftUp->mPieces[sObjBaloon::kBandTop], Quad({0, 0}, {300, 42}, {300, 50}, {0, 0}),
               "top band from the missing piece");
    noLeftUp->ReleaseImages();
}

TEST_F(BalloonTest, ArrowSitsAtItsAnchorTurnedByWholeDegrees) {
    struct Case {
        const char* anchor;
        float x, y; // the arrow's centre: the anchor corner + (3, 4)
    };
    // The anchor is an outer corner of the frame, not of the quad: anchor 2 is (310, 90), and
    // adding (3, 4) gives (313, 94). The value 5 lands where 3 does.
    const Case cases[] = {{"0", 93, 46}, {"1", 313, 46}, {"2", 313, 94}, {"3", 93, 94}, {"5", 93, 94}};
    for (const Case& c : cases) {
        auto balloon = Balloon({{"_iDeltaFrom", c.anchor}});
        const auto& a = balloon->mArrowQuad.corners;
        // The midpoint of two opposite corners is the arrow's centre.
        EXPECT_NEAR((a[0].x + a[2].x) / 2, c.x, 1e-3f) << "anchor " << c.anchor;
        EXPECT_NEAR((a[0].y + a[2].y) / 2, c.y, 1e-3f) << "anchor " << c.anchor;
        EXPECT_NEAR(a[1].x - a[0].x, 12.0f, 1e-3f);
        balloon->ReleaseImages();
    }
    // The angle is cut to 45. With y growing downward, the corner's x offset is -(6 + 3) * 0.7071
    // = -6.3640 and its y offset is (6 - 3) * 0.7071 = 2.1213.
    auto turned = Balloon({{"_fAngleArrow", "45.9"}});
    // corner 1 of the 12 x 6 arrow, (-6, -3) from its centre, turned by 45 degrees
    EXPECT_NEAR(turned->mArrowQuad.corners[0].x, 93.0f - 6.3640f, 1e-3f);
    EXPECT_NEAR(turned->mArrowQuad.corners[0].y, 46.0f + 2.1213f, 1e-3f);
    turned->ReleaseImages();
}

TEST_F(BalloonTest, HeightFollowsTheLineCount) {
    struct Case {
        std::size_t letters;
        float height;
    };
    // 10 pixels a letter in a 200-pixel balloon; font height 16, line spacing 20
    const Case cases[] = {{1, 16}, {20, 16}, {21, 36}, {40, 36}, {41, 56}};
    // The number of lines is letters * 10 / 200 rounded up, and the height is 16 + 20 * (lines -
    // 1). Twenty letters fill one line exactly and give 16, 21 need a second line and give 36, and
    // 41 need a third and give 56.
    for (const Case& c : cases) {
        // Each count gets a new balloon, because ShowText changes the height of the quad.
        auto balloon = Balloon();
        balloon->ShowText({}, std::u16string(c.letters, u'a'));
        ExpectQuad(balloon->mQuad, Box(100, 50, 300, 50 + c.height), std::to_string(c.letters) + " letters");
        ExpectQuad(balloon->mPieces[sObjBaloon::kCornerLeftDown], Box(90, 50 + c.height, 100, 58 + c.height),
                   "left-down follows");
        EXPECT_EQ(balloon->CurrentAnimation()->name, "appear");
        EXPECT_TRUE(balloon->mShown);
        balloon->ReleaseImages();
    }
    auto balloon = Balloon();
    balloon->ShowText({}, u"");
    ExpectQuad(balloon->mQuad, Box(100, 50, 300, 82), "an empty text leaves the balloon");
    EXPECT_FALSE(balloon->IsPlaying());
    EXPECT_FALSE(balloon->mShown);
    balloon->ReleaseImages();
}

TEST_F(BalloonTest, SayHideAndQueuedTexts) {
    auto balloon = Balloon();
    EXPECT_EQ(balloon->mAlpha, 0) << "a new balloon stands in appear's first pose";
    // The text waits in the queue and mText stays empty until an update, even though there is no
    // old text to hide.
    balloon->SayText({}, u"one");
    EXPECT_TRUE(balloon->mPending);
    EXPECT_TRUE(balloon->mText.empty());
    balloon->Update(0);
    EXPECT_EQ(balloon->mText, u"one") << "shown at the next update";
    EXPECT_EQ(balloon->CurrentAnimation()->name, "appear");
    Run(*balloon, 30);
    EXPECT_EQ(balloon->mAlpha, 255);

    balloon->SayText({}, u"two");
    EXPECT_EQ(balloon->CurrentAnimation()->name, "hide") << "the old text is hidden first";
    EXPECT_FALSE(balloon->mShown);
    // The hide takes about 20 updates, so the old text is still there after 10, and 20 more carry
    // the balloon past the end of the hide.
    Run(*balloon, 10);
    EXPECT_EQ(balloon->mText, u"one");
    Run(*balloon, 20);
    EXPECT_EQ(balloon->mText, u"two");
    EXPECT_EQ(balloon->CurrentAnimation()->name, "appear");
    Run(*balloon, 30);

    // The first call starts hiding "two". The second, arriving during that hide, does not queue
    // behind it: it drops "three", ends the hide and puts "four" in its final pose.
    balloon->SayText({}, u"three");
    balloon->SayText({}, u"four");
    EXPECT_EQ(balloon->mText, u"four") << "the second text shows at once";
    EXPECT_FALSE(balloon->IsPlaying()) << "fully";
    EXPECT_EQ(balloon->mAlpha, 255);
    Run(*balloon, 60);
    EXPECT_EQ(balloon->mText, u"four") << "the first is never shown";

    balloon->SayText({}, u"five");
    balloon->HideText();
    EXPECT_FALSE(balloon->mPending) << "hiding drops the waiting text";
    EXPECT_FALSE(balloon->IsPlaying()) << "and completes the hide at once";
    EXPECT_EQ(balloon->mAlpha, 0);
    Run(*balloon, 60);
    // Hiding leaves mText as it was, so mText alone does not tell whether a text can be seen;
    // alpha does.
    EXPECT_EQ(balloon->mText, u"four");

    // Alpha is still 0 from the hide above. That is what makes this HideText keep the waiting
    // text, where the one before dropped it.
    balloon->SayText({}, u"six");
    balloon->HideText();
    EXPECT_TRUE(balloon->mPending) << "a transparent balloon hides nothing and keeps its queue";
    balloon->Update(0);
    EXPECT_EQ(balloon->mText, u"six");
    balloon->ReleaseImages();
}

TEST_F(BalloonTest, DrawsTheFramePartsThenTheText) {
    auto balloon = Balloon({{"_iAlign", "-1"}});
    balloon->ShowText({}, u"hello world");
    // Finishing comes before the colour is set, because the last key writes alpha and the colours
    // and would overwrite them.
    balloon->FinishAnimation();
    balloon->mRed = balloon->mBlue = 0; // "appear" ends in white: a colour of its own shows what is used
    Orvel::Test::RecordingImage screen(400, 200);
    Graphics graphics(&screen);
    graphics.SetColorizeImages(true);
    balloon->Draw(graphics);
    // One arrow, five background pieces, four edges and four corners make 14. The text is recorded
    // in drawn and does not count here.
    ASSERT_EQ(screen.mCalls.size(), 14u) << "arrow, background on the quad and four bands, four edges, four corners";
    for (const std::string& call : screen.mCalls)
        EXPECT_NE(call.find("ff00ff00"), std::string::npos) << call;
    // The text is 11 * 10 = 110 pixels wide in a 200-pixel balloon, so x = 100 shows that an
    // alignment of -1 starts at the left side.
    EXPECT_EQ(drawn, std::vector<std::string>{"hello world@100,62 ff00ff00"});

    auto noFont = Balloon({{"_sFont", "FONT_NONE"}});
    EXPECT_TRUE(noFont->mAnimations.empty()) << "set-up stops without a font";
    noFont->ShowText({}, u"hello");
    EXPECT_FALSE(noFont->mShown);
    noFont->Draw(graphics);
    // The count is still 14 from the first balloon, so the one without a font drew nothing.
    EXPECT_EQ(screen.mCalls.size(), 14u);
    noFont->ReleaseImages();
    balloon->ReleaseImages();
}

} // namespace
} // namespace Orvel
