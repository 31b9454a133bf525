/*
 * Checks the scene node's base behaviour on bare nodes built on the stack: defaults, quad and
 * centre geometry, focus hand-over, alpha, drawing and property lookup. Each test sets the public
 * fields directly and reads them back after a call, so no level or resources are loaded. Parents
 * are linked by setting mParent alone, which is all the focus calls here need.
 */
#include "game/objects/sObj.h"

#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

FloatQuad Square(float x, float y, float size) {
    return FloatQuad{{{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}}};
}

// Compares corners by index, so the same square listed from another starting corner fails. The
// tolerance absorbs float rounding from moving a quad.
void ExpectQuad(const FloatQuad& actual, const FloatQuad& expected) {
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(actual.corners[k].x, expected.corners[k].x, 1e-4f) << "corner " << k;
        EXPECT_NEAR(actual.corners[k].y, expected.corners[k].y, 1e-4f) << "corner " << k;
    }
}

TEST(sObjNode, NewNodeDefaults) {
    const sObj node;
    EXPECT_TRUE(node.mName.empty());
    EXPECT_TRUE(node.mVisible);
    EXPECT_EQ(node.mRed, 255);
    EXPECT_EQ(node.mAlpha, 255);
    EXPECT_EQ(node.mDirection, 1);
    EXPECT_EQ(node.mPlayMode, 0);
    EXPECT_FALSE(node.IsPlaying());
    EXPECT_EQ(node.mParent, nullptr);
}

TEST(sObjNode, CentreIsTheMeanOfTheCorners) {
    sObj node;
    // a rotated quad: the mean of the corners, not the middle of a bounding box
    node.mQuad = FloatQuad{{{{0, 0}, {4, 2}, {10, 0}, {2, -6}}}};
    node.UpdateCenter();
    // x is (0 + 4 + 10 + 2) / 4 = 4 and y is (0 + 2 + 0 - 6) / 4 = -1; the bounding box middle
    // would be (5, -2).
    EXPECT_FLOAT_EQ(node.mCenter.x, 4.0f);
    EXPECT_FLOAT_EQ(node.mCenter.y, -1.0f);
}

TEST(sObjNode, PositionAndMoveKeepTheSavedQuadInStep) {
    sObj node;
    node.mQuad = Square(10, 20, 4);
    node.UpdateCenter();
    node.mSavedQuad = Square(0, 0, 1);
    // The target is the present centre (12, 22), so the quad stays put. The saved quad was made
    // different beforehand to show that even a zero displacement must refresh it.
    node.SetPosition(node.mCenter);
    ExpectQuad(node.mQuad, Square(10, 20, 4));
    ExpectQuad(node.mSavedQuad, node.mQuad);
    EXPECT_FLOAT_EQ(node.mSavedCenter.x, 12.0f);
    node.SetPosition({0, 0});
    ExpectQuad(node.mQuad, Square(-2, -2, 4));
    node.mSavedQuad = Square(0, 0, 1);
    node.mSavedCenter = {};
    node.Move({0, 0});
    ExpectQuad(node.mSavedQuad, node.mQuad);
    EXPECT_FLOAT_EQ(node.mSavedCenter.x, 0.0f);
    node.Move({5, 1});
    ExpectQuad(node.mQuad, Square(3, -1, 4));
    EXPECT_FLOAT_EQ(node.mCenter.y, 1.0f);
}

TEST(sObjNode, FocusLivesPerParent) {
    sObj parentA, parentB, a1, a2, b1;
    a1.mParent = &parentA;
    a2.mParent = &parentA;
    b1.mParent = &parentB;
    EXPECT_FALSE(parentA.TakeFocus()) << "a root cannot take the focus";
    EXPECT_TRUE(a1.TakeFocus());
    EXPECT_EQ(parentA.mFocusedChild, &a1);
    EXPECT_TRUE(a1.GiveFocusTo(&a2));
    EXPECT_EQ(parentA.mFocusedChild, &a2);
    // Focus passes only between children of one parent; a refusal leaves both parents'
    // mFocusedChild as it was.
    EXPECT_FALSE(a2.GiveFocusTo(&b1));
    EXPECT_EQ(parentA.mFocusedChild, &a2);
    EXPECT_EQ(parentB.mFocusedChild, nullptr);
}

TEST(sObjNode, HoverFocusRuleAsksTheFocusedChild) {
    // a child that keeps the focus while it holds the mouse button
    struct Holder : sObj {
        bool holding = false;
        // While holding, the base call is skipped, so the parent's focus pointer is never changed.
        bool GiveFocusTo(sObj* other) override { return !holding && sObj::GiveFocusTo(other); }
    };
    sObj root, a;
    Holder holder;
    a.mParent = &root;
    holder.mParent = &root;
    EXPECT_FALSE(root.RequestFocus()) << "a root has no parent to ask";
    EXPECT_FALSE(a.RequestFocus(false)) << "no free focus taken when not allowed";
    EXPECT_EQ(root.mFocusedChild, nullptr);
    EXPECT_TRUE(holder.RequestFocus());
    holder.holding = true;
    // The request is decided by the focused holder's GiveFocusTo, whose refusal makes it fail.
    EXPECT_FALSE(a.RequestFocus());
    EXPECT_EQ(root.mFocusedChild, &holder);
    holder.holding = false;
    EXPECT_TRUE(a.RequestFocus(false)) << "a focused child passes the focus on";
    EXPECT_EQ(root.mFocusedChild, &a);
}

TEST(sObjNode, AlphaIsStoredUnclampedAndAPlainNodeDrawsNothing) {
    sObj node;
    node.SetAlpha(300);
    EXPECT_EQ(node.mAlpha, 300);
    Orvel::Test::RecordingImage screen(32, 32);
    Graphics graphics(&screen);
    node.Draw(graphics);
    EXPECT_TRUE(screen.mCalls.empty());
}

TEST(sObjNode, PropertiesAreLookedUpExactly) {
    sObj node;
    // The repeated key shows that the first match wins. A missing key and a null node both give an
    // empty string, so callers cannot tell them apart by the result.
    node.mProperties = {{"_sKey", "first"}, {"_skey", "lower"}, {"_sKey", "second"}};
    EXPECT_EQ(GetProperty(&node, "_sKey"), "first");
    EXPECT_EQ(GetProperty(&node, "_SKEY"), "");
    EXPECT_EQ(GetProperty(nullptr, "_sKey"), "");
}

} // namespace
} // namespace Orvel
