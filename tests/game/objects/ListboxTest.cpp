/*
 * Builds one list box per test under a shared root object and drives it by direct calls for items,
 * selection, scrolling, mouse and drawing, then reads back its indexes and scroll offset. A mouse
 * move sets the hovered row and a press acts on that row, so moves have to come before presses.
 * Selections are checked through the listener's events, and drawing through the logged text lines
 * and the calls recorded by the target image.
 */
#include "game/objects/sObjListbox.h"

#include "WidgetFixture.h"
#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

// A 100 x 50 box at (10, 20): with 16-pixel rows (the width font) three rows fit wholly.
class ListboxTest : public Test::WidgetFixture {
protected:
    // Properties are set before Init and the items are added last, so each one goes through
    // AddItem on an initialised list, with its selecting and scrolling. The list keeps plain
    // pointers to root and listener, both fixture members, so it has to be destroyed before the
    // fixture is.
    std::unique_ptr<sObjListbox> List(std::vector<sProperty> properties, std::vector<std::u16string> items = {}) {
        auto list = std::make_unique<sObjListbox>();
        list->mName = "listPlayers";
        list->mParent = &root;
        list->mQuad = FloatQuad{{{{10, 20}, {110, 20}, {110, 70}, {10, 70}}}};
        list->mProperties = std::move(properties);
        list->Init();
        list->SetListener(&listener);
        for (const std::u16string& item : items)
            list->AddItem(item);
        return list;
    }
    // With a font but no selector image, the row height comes from the font alone, 16 pixels.
    std::unique_ptr<sObjListbox> FontList(std::vector<std::u16string> items) {
        return List({{"_sFont", "FONT_TEST"}}, std::move(items));
    }
    // Parent of the list boxes; its focused child shows whether a list took the focus.
    sObj root;
};

TEST_F(ListboxTest, AddingAndRemovingSelectsTheLastItem) {
    auto list = FontList({u"ann", u"", u"bob", u"cy", u"dee", u"eve"});
    EXPECT_EQ(list->ItemCount(), 5) << "an empty text is not added";
    EXPECT_EQ(list->mSelectedIndex, 4);
    EXPECT_EQ(list->GetSelectedText(), u"eve");
    EXPECT_EQ(list->GetItemOverflow(4), 0) << "the new item is scrolled into view";
    // The offset is negative when the rows are moved up: five rows take 80 pixels, 30 more than
    // the box, so showing the last row needs -30.
    EXPECT_EQ(list->mScrollOffset, -(5 * 16 - 50));
    struct Case {
        std::u16string removed;
        std::int32_t count;
        std::u16string selected;
    };
    // The cases share one shrinking list, so their order matters. Every successful removal leaves
    // the last remaining row selected, even when the selected row itself was removed; an unknown
    // text changes neither the count nor the selection.
    const Case cases[] = {
        {u"bob", 4, u"eve"}, // not a neighbour of the removed row: the last one
        {u"nobody", 4, u"ann"}, {u"eve", 3, u"dee"}, {u"ann", 2, u"dee"}, {u"dee", 1, u"cy"}, {u"cy", 0, u""},
    };
    for (const Case& c : cases) {
        list->SelectIndex(0);
        list->RemoveItemByText(c.removed);
        EXPECT_EQ(list->ItemCount(), c.count) << std::string(c.removed.begin(), c.removed.end());
        EXPECT_EQ(list->GetSelectedText(), c.selected) << std::string(c.removed.begin(), c.removed.end());
    }
    EXPECT_EQ(list->mSelectedIndex, -1);
    EXPECT_EQ(list->mHoverIndex, -1);
    // On an empty list neither index names a row, and both calls have to return without harm.
    list->RemoveItem(-1);
    list->RemoveItem(0);
}

TEST_F(ListboxTest, ScrollingStopsAtTheStepThatBringsTheEndRowInside) {
    auto list = FontList({u"a", u"b", u"c", u"d", u"e"}); // 80 pixels of rows in a 50-pixel box
    // Adding the items left the list scrolled to its last row; selecting the first brings the
    // offset back to 0.
    list->SelectIndex(0);
    EXPECT_EQ(list->mScrollOffset, 0);
    struct Case {
        bool towardEnd;
        std::int32_t pixels, overflow, offsetAfter;
    };
    // The returned overflow is what stuck out before the step. From 0, the end is 30 pixels
    // outside, so the call returns 30 and moves to -20; the next returns 10 and moves the full 20
    // to -40. Toward the start the overflow is negative, and -26 plus 30 ends at 4, after which
    // nothing moves.
    const Case cases[] = {
        {false, 20, 0, 0},                        // the first row is inside: nothing to scroll
        {true, 20, 30, -20}, {true, 20, 10, -40}, // a step larger than the rest goes past it
        {true, 20, 0, -40},  {false, 7, -40, -33}, {false, 7, -33, -26}, {false, 30, -26, 4}, {false, 30, 0, 4},
    };
    for (const Case& c : cases) {
        const std::int32_t overflow = c.towardEnd ? list->ScrollTowardEnd(c.pixels) : list->ScrollTowardStart(c.pixels);
        EXPECT_EQ(overflow, c.overflow) << c.towardEnd << " " << c.pixels;
        EXPECT_EQ(list->mScrollOffset, c.offsetAfter) << c.towardEnd << " " << c.pixels;
    }
    list->mScrollOffset = -30;
    list->MouseWheel(0, 0, 1);
    EXPECT_EQ(list->mScrollOffset, -29) << "a wheel notch is one pixel";
    // At -29 one pixel of rows is still below the box, so the step of 3 is taken whole and ends at
    // -32.
    list->MouseWheel(0, 0, -3);
    EXPECT_EQ(list->mScrollOffset, -32);
    list->MouseWheel(0, 0, 0);
    EXPECT_EQ(list->mScrollOffset, -32);

    list->Clear();
    EXPECT_EQ(list->mScrollOffset, -32) << "clearing keeps the offset";
    EXPECT_EQ(list->ScrollTowardStart(5), 0);
    EXPECT_EQ(list->ScrollTowardEnd(5), 0);
    EXPECT_EQ(list->mScrollOffset, -32);
}

TEST_F(ListboxTest, HoverAndPressSelectAndReport) {
    auto list = FontList({u"ann", u"bob", u"cy", u"dee"});
    list->SelectIndex(0);
    struct Case {
        std::int32_t x, y, hover;
    };
    // With the offset at 0 the row is (y - 20) / 16 rounded down: y 35 gives 0, 36 gives 1 and 69
    // gives 3. Below y 70 or left of x 10 no row is hovered.
    const Case cases[] = {{50, 20, 0}, {50, 35, 0}, {50, 36, 1}, {50, 69, 3}, {50, 71, -1}, {5, 40, -1}};
    for (const Case& c : cases) {
        list->MouseMove(c.x, c.y);
        EXPECT_EQ(list->mHoverIndex, c.hover) << c.x << "," << c.y;
    }
    list->MouseMove(50, 40);
    EXPECT_EQ(root.mFocusedChild, nullptr) << "a list box takes no free focus";
    // The press uses the hovered row and not its own coordinates: (0, 0) is outside the box, yet
    // row 1 from the move to y 40 is reported.
    EXPECT_TRUE(list->MouseDown(0, 0, -1)) << "any button selects the hovered row";
    EXPECT_EQ(listener.events, std::vector<std::string>{"list listPlayers bob"});
    list->MouseMove(50, 200);
    // The reverse case: the press point lies on a row, but the last move left the box and cleared
    // the hover.
    EXPECT_FALSE(list->MouseDown(50, 40, 0)) << "no hovered row: not taken";
    EXPECT_EQ(listener.events.size(), 1u);
    list->SetVisible(false);
    list->MouseMove(50, 40);
    EXPECT_EQ(list->mHoverIndex, -1);
}

TEST_F(ListboxTest, AMissingFontGivesRowsOfNoHeightAndNoHover) {
    auto list = List({{"_sFont", "FONT_NONE"}}, {u"ann", u"bob"});
    EXPECT_EQ(list->mRowHeight, 0);
    list->MouseMove(50, 40); // would divide by the row height
    EXPECT_EQ(list->mHoverIndex, -1);
    EXPECT_FALSE(list->MouseDown(50, 40, 0));
    Orvel::Test::RecordingImage screen(200, 200);
    Graphics graphics(&screen);
    list->Draw(graphics);
    EXPECT_TRUE(screen.mCalls.empty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(ListboxTest, DrawsRowsThenTheMarkedRowsOverTheirSelectorCels) {
    // The 40 x 20 image is split into two cels side by side, each 20 x 20.
    AddResource("sel", "img\\40x20.png", false, 2, 1);
    auto list = List({{"_sFont", "FONT_TEST"},
                      {"_keyImgSelector", "sel"},
                      {"_colObjNorm", "1"},
                      {"_colObjSel", "2"},
                      {"_colObjPress", "3"},
                      {"_iAlph", "128"}},
                     {u"ann", u"bob", u"cy"});
    EXPECT_EQ(list->mRowHeight, 20) << "the selector's height";
    list->SelectIndex(0);
    list->mScrollOffset = -5; // row 0 sticks out above
    // The offset counts in the hit test: (40 - 20 + 5) / 20 gives row 1.
    list->MouseMove(50, 40);
    ASSERT_EQ(list->mHoverIndex, 1);
    Orvel::Test::RecordingImage screen(200, 200);
    Graphics graphics(&screen);
    graphics.SetColorizeImages(true);
    list->Draw(graphics);
    // rows at 15, 35, 55 (+ 10 - 8); centred in a 100-pixel box
    const std::vector<std::string> expected{
        "ann@45,29 80010000", "bob@45,49 80010000", "cy@50,69 80010000",
        "ann@45,29 80030000", // the selected row, partly outside: no selector
        "bob@45,49 80020000",
    };
    // All rows come first in _colObjNorm; then the selected row is drawn again in _colObjPress and
    // the hovered one in _colObjSel. The leading 80 is _iAlph 128 in hexadecimal. A three-letter
    // text is 30 pixels wide here, so x is 10 + (100 - 30) / 2 = 45.
    EXPECT_EQ(drawn, expected);
    ASSERT_EQ(screen.mCalls.size(), 1u) << "one selector cel, behind the hovered row";
    EXPECT_NE(screen.mCalls[0].find("DrawTriangles3D"), std::string::npos) << screen.mCalls[0];
    EXPECT_NE(screen.mCalls[0].find("80ffffff"), std::string::npos) << screen.mCalls[0];
    ASSERT_EQ(screen.mLastStrip.size(), 4u);
    // Vertex 1 is a left corner, so 0 means the left cel; the right one would start at 0.5.
    EXPECT_FLOAT_EQ(screen.mLastStrip[1].mU, 0.0f) << "cel 1";
    EXPECT_TRUE(IsResourceLoaded("sel"));
    list->ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("sel"));
}

} // namespace
} // namespace Orvel
