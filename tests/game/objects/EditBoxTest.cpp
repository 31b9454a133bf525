/*
 * Tests the one-line text field: typing, editing keys, placing the caret by mouse, focus and
 * drawing, and also the buffer that recognises typed words. The caret is checked as a pair, the
 * index of the character to its left (-1 before the first) and the width in pixels of the text
 * before it. The fixture's font has known widths, 10 for most letters used here and 4 for "i", so
 * both numbers can be worked out by hand. Text drawn through that font is collected in drawn, the
 * caret among the screen's calls.
 */
#include "game/objects/DescriptionData.h"
#include "game/objects/TypedWords.h"
#include "game/objects/sObjEditBox.h"

#include "WidgetFixture.h"
#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

class EditBoxTest : public Test::WidgetFixture {
protected:
    // A 60 x 20 box at (20.5, 30) under a root, with the width font.
    std::unique_ptr<sObjEditBox> Box(const std::string& limit) {
        auto box = std::make_unique<sObjEditBox>();
        box->mName = "editBox";
        box->mParent = &root;
        box->mQuad = FloatQuad{{{{20.5f, 30}, {80, 30}, {80, 50}, {20.5f, 50}}}};
        box->mProperties = {{"_sFont", "FONT_TEST"}, {"_colObj", "255"}, {"_iAlph", "200"}};
        // An empty limit leaves the property out, which means no limit; "0" is a limit and lets
        // nothing in.
        if (!limit.empty())
            box->mProperties.push_back({"_intNumChar", limit});
        box->Init();
        return box;
    }
    // Types a script: "<" Left, ">" Right, "^" Home, "$" End, "#" Backspace, "~" Delete;
    // every other character goes in as typed.
    static void Run(sObjEditBox& box, const std::u16string& script) {
        for (const char16_t ch : script) {
            switch (ch) {
                case u'<':
                    box.KeyDown(sObjEditBox::kKeyLeft);
                    break;
                case u'>':
                    box.KeyDown(sObjEditBox::kKeyRight);
                    break;
                case u'^':
                    box.KeyDown(sObjEditBox::kKeyHome);
                    break;
                case u'$':
                    box.KeyDown(sObjEditBox::kKeyEnd);
                    break;
                case u'#':
                    box.KeyDown(sObjEditBox::kKeyBackspace);
                    break;
                case u'~':
                    box.KeyDown(sObjEditBox::kKeyDelete);
                    break;
                default:
                    box.KeyChar(ch);
                    break;
            }
        }
    }
    sObj root;
};

TEST_F(EditBoxTest, TypingAndEditingKeys) {
    struct Case {
        const char* limit;
        std::u16string start, script, text;
        std::int32_t index, offset;
    };
    // SetText leaves the caret at the end, so "abcd" starts at index 3. In the fifth case two
    // steps left give index 1 and offset 20, and the X typed there moves them to 2 and 30. In the
    // long script the punctuation, the control characters and the Cyrillic letters outside the
    // main alphabet run are dropped; seven characters of width 10 stay, giving 6 and 70. Without a
    // limit, nine letters of 10 and one "i" of 4 give 94.
    const Case cases[] = {
        {"5", u"", u"abcdefg", u"abcde", 4, 50},
        {"5", u"", u"abcde#f", u"abcdf", 4, 50},  // Backspace frees a place
        {"5", u"abc", u"^#", u"abc", -1, 0},      // Backspace before the first character
        {"5", u"abc", u"$~", u"abc", 2, 30},      // Delete after the last
        {"5", u"abcd", u"<<X", u"abXcd", 2, 30},  // typing inserts at the caret
        {"5", u"abcd", u"^~", u"bcd", -1, 0},     // Delete erases right of the caret
        {"5", u"abcd", u"<#", u"abd", 1, 20},     // Backspace erases left of the caret
        {"5", u"aib", u"^>>", u"aib", 1, 14},     // the caret moves by each character's width
        {"5", u"ab", u"<<<<<>>>>", u"ab", 1, 20}, // arrows stop at both ends
        {"20", u"", u"a!\u0401 \u0451 9Z\u044F\u0410@[`{/:\u040F\u0450\u0450\r\b", u"a  9Z\u044F\u0410", 6, 70},
        {"", u"", u"abcdefghij", u"abcdefghij", 9, 94}, // no limit in the data
        {"0", u"", u"a", u"", -1, 0},
    };
    for (const Case& c : cases) {
        auto box = Box(c.limit);
        box->SetText(c.start);
        Run(*box, c.script);
        const std::string label(c.script.begin(), c.script.end());
        EXPECT_EQ(box->GetText(), c.text) << label;
        EXPECT_EQ(box->mCaretIndex, c.index) << label;
        EXPECT_EQ(box->mCaretOffset, c.offset) << label;
    }
}

TEST_F(EditBoxTest, CaretGoesToTheNearerSideOfTheCharacterUnderThePointer) {
    auto box = Box("10");
    box->SetText(u"aib"); // widths 10, 4, 10 from x 20 (the left edge truncated)
    struct Case {
        std::int32_t x, index, offset;
    };
    // From x 20 "a" covers 20 to 30, "i" 30 to 34 and "b" 34 to 44. A point on the exact middle
    // counts for the right side, and points beyond the text go to its nearer end.
    const Case cases[] = {
        {10, -1, 0}, {20, -1, 0}, {24, -1, 0},  {25, 0, 10}, // 25 is the exact middle of "a"
        {30, 0, 10}, {31, 0, 10}, {32, 1, 14},               // the middle of "i" is 32
        {44, 2, 24}, {45, 2, 24}, {400, 2, 24},
    };
    for (const Case& c : cases) {
        // Setting the text again puts the caret back at the end, so no case leans on the one
        // before.
        box->SetText(u"aib");
        box->SetCaretFromX(c.x);
        EXPECT_EQ(box->mCaretIndex, c.index) << "x " << c.x;
        EXPECT_EQ(box->mCaretOffset, c.offset) << "x " << c.x;
    }
}

TEST_F(EditBoxTest, ThePressPlacesTheCaretAndHoldsTheFocusWhileDragging) {
    auto box = Box("10");
    sObj other;
    other.mParent = &root;
    box->SetText(u"abcd");
    other.TakeFocus();
    box->MouseMove(22, 40);
    EXPECT_EQ(root.mFocusedChild, box.get()) << "the focused sibling passes the focus on";
    // "b" covers 30 to 40 with its middle at 35, so 36 puts the caret behind it, at index 1.
    EXPECT_FALSE(box->MouseDown(36, 40, 0)) << "the press stays the owner's";
    EXPECT_EQ(box->mCaretIndex, 1);
    // 57 is past the middle of "d" at 55, so the caret goes to the end.
    box->MouseMove(57, 40);
    EXPECT_EQ(box->mCaretIndex, 3) << "dragging moves the caret";
    // While the button is held the box refuses to hand the focus on; after the release it agrees.
    EXPECT_FALSE(box->GiveFocusTo(&other));
    EXPECT_EQ(root.mFocusedChild, box.get());
    EXPECT_FALSE(box->MouseUp(57, 40, 0));
    EXPECT_TRUE(box->GiveFocusTo(&other));
    box->MouseDown(36, 40, -1);
    box->MouseMove(90, 40);
    EXPECT_FALSE(box->mMouseHeld) << "leaving the box lets go";
    // At 22, left of the middle of "a", a drag would give index -1; that it stays 1 shows that the
    // button no longer counts.
    box->MouseMove(22, 40);
    EXPECT_EQ(box->mCaretIndex, 1) << "a move without the button leaves the caret";

    sObj alone;
    auto free = Box("10");
    free->mParent = &alone;
    free->MouseMove(22, 40);
    EXPECT_EQ(alone.mFocusedChild, nullptr) << "a box does not take a free focus on a move";
    free->SetVisible(false);
    free->MouseDown(36, 40, 0);
    EXPECT_FALSE(free->mMouseHeld);
}

TEST_F(EditBoxTest, KeysReachEveryBoxOfTheListWhateverHoldsTheFocus) {
    sObjList list;
    list.push_back(Box("10"));
    list.push_back(Box("10"));
    // One box is hidden and the other has no parent, yet both have to get the keys.
    list.back()->mParent = nullptr;
    list.front()->SetVisible(false);
    SendKeyChar(list, u'z');
    SendKeyChar(list, u'y');
    SendKeyDown(list, sObjEditBox::kKeyBackspace);
    SendKeyChar(list, u'x');
    for (const auto& object : list)
        EXPECT_EQ(static_cast<sObjEditBox&>(*object).GetText(), u"zx");
}

TEST_F(EditBoxTest, DrawsTheTextOnItsBaselineAndTheCaret) {
    auto box = Box("10");
    box->SetText(u"ab");
    box->KeyDown(sObjEditBox::kKeyLeft);
    Orvel::Test::RecordingImage screen(200, 200);
    Graphics graphics(&screen);
    box->Draw(graphics);
    // baseline = centre 40 + ((12 - 12 / 6 - 1) >> 1)
    EXPECT_EQ(drawn, std::vector<std::string>{"ab@20,44 c8ff0000"});
    ASSERT_EQ(screen.mCalls.size(), 1u);
    // One step left from the end leaves the caret behind "a": 20 + 10 = 30, as tall as the box.
    EXPECT_EQ(screen.mCalls[0], "FillRect3D (30,30,3,20) c8ff0000 0");

    auto empty = Box("10");
    empty->SetText(u"");
    // This colour must not show: the box has to set its own before it draws the caret.
    graphics.SetColorARGB(255, 1, 2, 3);
    empty->Draw(graphics);
    EXPECT_EQ(screen.mCalls.back(), "FillRect3D (20,30,3,20) c8ff0000 0") << "the caret has the box's colour";

    auto unbound = Box("10");
    // The font is the first property in Box(), and Init has to run again to take up the new name.
    unbound->mProperties[0].value = "FONT_UNBOUND";
    unbound->Init();
    unbound->SetText(u"abc");
    unbound->Draw(graphics);
    // The count is still 1, so the empty box drew no text either.
    EXPECT_EQ(drawn.size(), 1u) << "no font: no text";
    EXPECT_EQ(unbound->mCaretOffset, 0);
    box->SetVisible(false);
    const std::size_t calls = screen.mCalls.size();
    box->Draw(graphics);
    EXPECT_EQ(screen.mCalls.size(), calls);
}

TEST(TypedWords, AMatchEmptiesTheBufferAndAMissKeepsIt) {
    struct Case {
        std::u16string typed, word;
        bool match;
        std::u16string left;
    };
    // The word has to stand at the end of what was typed, in the same case: "xxabc" matches,
    // "abcx" and "xABC" don't. A match empties the whole buffer, including the characters before
    // the word.
    const Case cases[] = {
        {u"xxabc", u"abc", true, u""}, {u"ab", u"abc", false, u"ab"},     {u"abcx", u"abc", false, u"abcx"},
        {u"abc", u"abc", true, u""},   {u"xABC", u"abc", false, u"xABC"}, {u"\u0416\u0416", u"\u0416", true, u""},
    };
    for (const Case& c : cases) {
        // The buffer is global, so it is emptied before each case and once more after the last.
        gTypedChars.clear();
        for (const char16_t ch : c.typed)
            AppendTypedChar(ch);
        EXPECT_EQ(MatchTypedWord(c.word), c.match) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(gTypedChars, c.left);
    }
    gTypedChars.clear();
}

} // namespace
} // namespace Orvel
