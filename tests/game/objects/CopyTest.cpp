/*
 * Checks that a copied layout node stands on its own: it has its own property and animation lists,
 * its own use of the shared picture and a current animation that points into its own list, while
 * parent and listener stay the source's. The first test destroys the source in mid-animation and
 * lets the copy play on; the second edits a copy and copies across classes. Both judge the uses of
 * the picture through IsResourceLoaded, so the order of the ReleaseImages calls matters.
 */
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"

#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"
#include "tests/game/objects/LayoutFixture.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

using Test::At;
using Test::Box;
using Test::LayoutFixture;

// A sprite under the fixture's root that loops a slide to the right.
std::vector<sProperty> Sliding() {
    // The note has to stay last, because a test changes it through mProperties.back().
    return {{"_keyImg", "pic"},
            {"_iAniKey_slide", "3"},
            {"_iAniRate_slide", "10"},
            {"_sAnimType_slide", "CIRCLE"},
            {"_sAniKey_slide_1", "t(0,0)"},
            {"_sAniKey_slide_2", "t(30,0)"},
            {"_sAniKey_slide_3", "t(60,0)"},
            {"_sAnimYet", "slide"},
            {"_sNote", "first"}};
}

TEST_F(LayoutFixture, CopyOfAPlayingNodePlaysOnAfterItsSourceIsGone) {
    AddResource("pic", "img\\solid8x8.png", false, 1, 1);
    auto& source = Add<sObjSprite>("sprSource", Box(0, 0, 8, 8), Sliding());
    for (int i = 0; i < 15; ++i)
        source.Update(i);
    ASSERT_NE(source.FromKey(), nullptr) << "the source is between two keys";
    auto copy = std::make_unique<sObjSprite>(source);
    EXPECT_EQ(copy->CurrentAnimation(), &copy->mAnimations[0]) << "the copy plays from its own list";
    EXPECT_GE(copy->FromKey(), copy->mAnimations[0].keys.data());
    EXPECT_LT(copy->FromKey(), copy->mAnimations[0].keys.data() + copy->mAnimations[0].keys.size());
    EXPECT_EQ(copy->mImage, source.mImage) << "the same picture";
    EXPECT_EQ(copy->mParent, &root);
    EXPECT_EQ(copy->mListener, &listener);

    // The source gives back its use first, so from here the picture can stay loaded only through
    // the copy's use.
    nodes.back()->ReleaseImages();
    // The reference source dangles after this, so nothing below may touch it.
    nodes.clear(); // the source and its animation list are gone
    EXPECT_TRUE(IsResourceLoaded("pic")) << "the copy still holds its use of the picture";
    Orvel::Test::RecordingImage screen(128, 64);
    Graphics graphics(&screen);
    float leftmost = 1e9f;
    float rightmost = -1e9f;
    for (int i = 0; i < 40; ++i) {
        copy->Update(i);
        copy->Draw(graphics);
        // Vertex 1 of the strip is the top-left corner, so its x is the slide's offset from 0.
        leftmost = std::min(leftmost, screen.mLastStrip[1].mX);
        rightmost = std::max(rightmost, screen.mLastStrip[1].mX);
    }
    EXPECT_TRUE(copy->IsPlaying());
    // The keys lie at 0, 30 and 60; a range from under 10 to over 40 is wider than one gap, so the
    // copy went past a key.
    EXPECT_LT(leftmost, 10.0f);
    EXPECT_GT(rightmost, 40.0f) << "it went on sliding";
    copy->StopAnimation();
    EXPECT_EQ(listener.calls.back(), "end sprSource slide") << "its reports go to the source's owner";
    copy->ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("pic"));
}

TEST_F(LayoutFixture, CopiesOwnTheirPropertiesAndCopyFromKeepsTheSubclass) {
    AddResource("pic", "img\\solid8x8.png", false, 1, 1);
    auto& source = Add<sObjSprite>("sprSource", Box(0, 0, 8, 8), Sliding());
    sObjSprite copy(source);
    EXPECT_EQ(GetProperty(&copy, "_sNote"), "first");
    copy.mProperties.back().value = "changed";
    copy.mName = "sprCopy";
    EXPECT_EQ(GetProperty(&source, "_sNote"), "first");
    EXPECT_EQ(source.mName, "sprSource");

    gTextTable = {{"txtRow", u"row text"}};
    sObjText row;
    row.mProperties = {{"_keyText", "txtRow"}};
    row.Init();
    row.CopyFrom(source);
    EXPECT_EQ(row.mName, "sprSource");
    EXPECT_EQ(At(row.mQuad.corners[2]), "8,8");
    EXPECT_EQ(row.mText, u"row text") << "the text's own members stay";
    EXPECT_EQ(row.CurrentAnimation(), &row.mAnimations[0]);

    sObjSprite assigned;
    assigned.CopyFrom(copy);
    EXPECT_EQ(assigned.mImage, source.mImage);
    // Source, copy and assigned each hold a use, so two releases still leave the source's.
    copy.ReleaseImages();
    assigned.ReleaseImages();
    EXPECT_TRUE(IsResourceLoaded("pic")) << "each copy gives back only its own use";
}

} // namespace
} // namespace Orvel
