/*
 * Checks a dialog without a registry: which buttons it makes, how high it wants to be, where its
 * parts go, how it is dragged and how its modal loop ends. Its buttons are siblings in the widget
 * manager rather than children, so adding, raising or removing the dialog has to carry them along.
 * Mouse input enters through the manager, reaches a button or the dialog, and comes out as
 * listener calls, a new position or a loop result. Drawing is checked through fonts and images
 * that log their calls, and once pixel by pixel.
 */
#include "WidgetTestSupport.h"

#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/DialogListener.h"

#include "support/MemoryImageFixture.h"
#include "support/RecordingImage.h"

namespace Orvel::Test {
namespace {

using Log = std::vector<std::string>;

// Writes each call as kind, dialog id and button id, such as "down 7 1001", so that one comparison
// checks both the arguments and the order.
class LoggingDialogListener : public DialogListener {
public:
    Log mCalls;
    void OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) override {
        mCalls.push_back("down " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) override {
        mCalls.push_back("clicked " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
};

class DialogTest : public WidgetFixture {
protected:
    LoggingDialogListener mListener;
    // Both fonts log to this one list, so the order of texts is kept across them. It is declared
    // before the fonts because they are given its address.
    std::vector<std::string> mDrawn;
    FixedFont mTitle{12, 16, 3, &mDrawn};
    FixedFont mBody{10, 14, 0, &mDrawn};

    // Makes a modal dialog with id 7 and no panel image. The test owns it, while the manager works
    // with a plain pointer, so a dialog added to the tree must be taken out again before the
    // unique_ptr frees it.
    std::unique_ptr<Dialog> MakeDialog(std::int32_t mode, std::u16string header = u"", std::u16string lines = u"",
                                       std::u16string footer = u"", Image* buttonImage = nullptr) {
        auto dialog = std::make_unique<Dialog>(nullptr, buttonImage, 7, true, std::move(header), std::move(lines),
                                               std::move(footer), mode, &mListener);
        dialog->SetTitleFont(mTitle);
        dialog->SetBodyFont(mBody);
        return dialog;
    }
};

// In mode 3 the footer text becomes the label of the single button, which takes the yes slot and
// its id. Mode 0 leaves both button pointers null.
TEST_F(DialogTest, ButtonModesMakeTheirButtons) {
    struct Case {
        std::int32_t mode;
        const char16_t* yes;
        const char16_t* no;
    } const cases[] = {{1, u"YES", u"NO"}, {2, u"OK", u"CANCEL"}, {3, u"Go on", nullptr}, {0, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto dialog = MakeDialog(c.mode, u"", u"", u"Go on");
        // Asserted rather than expected, since the checks below would otherwise follow a null
        // pointer.
        ASSERT_EQ(dialog->mYesButton != nullptr, c.yes != nullptr);
        ASSERT_EQ(dialog->mNoButton != nullptr, c.no != nullptr);
        if (c.yes != nullptr) {
            EXPECT_EQ(dialog->mYesButton->mLabel, c.yes);
            EXPECT_EQ(dialog->mYesButton->mId, Dialog::kButtonYes);
            // Without a button image: a bevelled button with black labels, 24 high.
            EXPECT_EQ(dialog->mYesButton->GetColor(ButtonWidget::kColorLabel), Color(0, 0, 0));
            EXPECT_EQ(dialog->mButtonHeight, 24);
        }
        if (c.no != nullptr) {
            EXPECT_EQ(dialog->mNoButton->mLabel, c.no);
            EXPECT_EQ(dialog->mNoButton->mId, Dialog::kButtonNo);
        }
    }
    RecordingImage buttonImage(30, 33);
    const auto imaged = MakeDialog(2, u"", u"", u"", &buttonImage);
    // With a button image the buttons take the height of the image, 33 here, in place of 24, and
    // the labels turn from black to white.
    EXPECT_EQ(imaged->mButtonHeight, 33);
    EXPECT_EQ(imaged->mYesButton->GetColor(ButtonWidget::kColorLabel), Color(255, 255, 255));
    // Colours 3 and 4 follow onto both buttons.
    imaged->SetColor(Dialog::kColorButtonLabelOver, Color(1, 2, 3));
    EXPECT_EQ(imaged->mNoButton->GetColor(ButtonWidget::kColorLabelOver), Color(1, 2, 3));
}

// The 48 is there even for an empty dialog. The header adds its line of 16 less the font's padding
// of 3. The footer adds a full 16, and a row of buttons adds 24 plus 8; each of them is set off by
// a gap of 8 only when something stands above it. Header, footer and two buttons come to 48 + 13 +
// 8 + 16 + 8 + 24 + 8 = 125, while mode 3 leaves out the footer and its gap and gives 101.
TEST_F(DialogTest, PreferredHeightCountsOnlyWhatIsThere) {
    struct Case {
        const char* what;
        std::int32_t mode;
        std::u16string header, footer;
        std::int32_t expected;
    } const cases[] = {
        {"header only", 0, u"Head", u"", 48 + 16 - 3},
        {"nothing", 0, u"", u"", 48},
        {"footer only", 0, u"", u"Foot", 48 + 16},
        {"header and footer", 0, u"Head", u"Foot", 48 + 13 + 8 + 16},
        {"header, footer and two buttons", 1, u"Head", u"Foot", 48 + 13 + 8 + 16 + 8 + 24 + 8},
        {"single button: the footer takes no height", 3, u"Head", u"Foot", 48 + 13 + 8 + 24 + 8},
        {"buttons alone", 2, u"", u"", 48 + 24 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = MakeDialog(c.mode, c.header, u"", c.footer);
        EXPECT_EQ(dialog->ComputeHeightForWidth(400), c.expected);
    }
    // Body lines add the header spacing and their wrapped height.
    auto dialog = MakeDialog(0, u"Head", u"one two three four five six seven", u"");
    // The expected body height is measured at the wrap width of the dialog, 400 - 48 - 4 = 348. A
    // null image is enough, as nothing is drawn.
    Graphics measure(nullptr);
    measure.SetFont(&mBody);
    const std::int32_t body = measure.GetWordWrappedHeight(400 - 48 - 4, dialog->mLines, mBody.GetLineSpacing());
    // A measured height of 0 would let the last check pass without the body lines counting at all.
    EXPECT_GT(body, 0);
    EXPECT_EQ(dialog->ComputeHeightForWidth(400), 48 + 13 + 10 + body);
}

// Button positions use the same coordinates as the dialog and are not relative to it. Between
// margins of 24 the row is 400 - 48 = 352 wide. Two buttons share it with a gap of 8, so each is
// (352 - 8) / 2 = 172 wide and the second starts at 124 + 172 + 8 = 304. The row ends 24 above the
// bottom edge: y = 50 + 200 - 24 - 24 = 202.
TEST_F(DialogTest, ButtonsArePlacedAlongTheBottomAsSiblings) {
    auto two = MakeDialog(1);
    two->SetBounds(100, 50, 400, 200);
    EXPECT_EQ(two->mYesButton->GetBounds().mX, 124);
    EXPECT_EQ(two->mYesButton->GetBounds().mY, 202);
    EXPECT_EQ(two->mYesButton->GetBounds().mWidth, 172);
    EXPECT_EQ(two->mYesButton->GetBounds().mHeight, 24);
    EXPECT_EQ(two->mNoButton->GetBounds().mX, 124 + 180);
    EXPECT_EQ(two->mNoButton->GetBounds().mY, 202);
    // A side margin of 10 moves the first button in by 10 and takes 20 off the row. The odd dialog
    // width shows the rounding: 325 / 2 drops the half pixel and gives 162.
    two->mButtonSideMargin = 10;
    two->SetBounds(100, 50, 401, 200);
    EXPECT_EQ(two->mYesButton->GetBounds().mX, 134);
    EXPECT_EQ(two->mYesButton->GetBounds().mWidth, (353 - 20 - 8) / 2);

    auto one = MakeDialog(3, u"", u"", u"Fine");
    one->SetBounds(100, 50, 400, 200);
    EXPECT_EQ(one->mYesButton->GetBounds().mX, 124);
    EXPECT_EQ(one->mYesButton->GetBounds().mWidth, 352);

    // The front of the child list is the bottom of the stacking order, so the dialog comes first
    // and its buttons lie over it.
    mManager.AddChild(two.get());
    ASSERT_EQ(mManager.mChildren.size(), 3u);
    EXPECT_EQ(mManager.mChildren.front(), two.get());
    EXPECT_EQ(*std::next(mManager.mChildren.begin()), two->mYesButton.get());
    EXPECT_EQ(mManager.mChildren.back(), two->mNoButton.get());
    // Reordering the dialog brings its buttons along, button 1001 directly above it.
    LoggingWidget* other = Add("other");
    mManager.RaiseToTop(two.get());
    const std::vector<Widget*> order(mManager.mChildren.begin(), mManager.mChildren.end());
    EXPECT_EQ(order, (std::vector<Widget*>{other, two.get(), two->mNoButton.get(), two->mYesButton.get()}));
    mManager.RemoveChild(two.get());
    // Only the unrelated widget is left, so both buttons went with the dialog.
    EXPECT_EQ(mManager.mChildren.size(), 1u);
}

// Press and release come in separate steps to show that the press reaches the listener but does
// not end the loop. The release gives the result, so the loop stops after step 2 although the step
// function would allow ten.
TEST_F(DialogTest, ClickingNoReportsPressAndClickAndEndsTheModalLoop) {
    auto dialog = MakeDialog(1);
    dialog->SetBounds(100, 50, 400, 200);
    mManager.AddChild(dialog.get());
    const IntPoint no{dialog->mNoButton->mX + 5, dialog->mNoButton->mY + 5};
    std::int32_t steps = 0;
    mHost.mLoopStep = [&](bool*) {
        ++steps;
        if (steps == 1) {
            mManager.HandleMousePosition(no.mX, no.mY);
            mManager.HandleMouseDown(no.mX, no.mY, 1);
        } else if (steps == 2) {
            mManager.HandleMouseUp(no.mX, no.mY, 1);
        }
        return steps < 10;
    };
    EXPECT_EQ(dialog->RunModalLoop(false), Dialog::kButtonNo);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(mListener.mCalls, (Log{"down 7 1001", "clicked 7 1001"}));
    // The hand cursor came and went with the pointer over the button.
    EXPECT_EQ(mHost.mCursorKinds.front(), WidgetHost::kCursorHand);
    // Called with false, the loop leaves the dialog in the tree, so it has to be taken out here
    // before its owner frees it.
    mManager.RemoveChild(dialog.get());
}

// Without a click there are three ways out here, each giving kNoResult: the dialog is not in the
// tree at the start, the loop step returns false, or the dialog is removed during a step. In the
// last case the step returns true, so the removal alone has to stop the loop.
TEST_F(DialogTest, ModalLoopEndsWhenTheDialogLeavesOrTheLoopIsLeft) {
    auto dialog = MakeDialog(1);
    EXPECT_EQ(dialog->RunModalLoop(false), Dialog::kNoResult); // not attached
    mManager.AddChild(dialog.get());
    std::int32_t steps = 0;
    mHost.mLoopStep = [&](bool*) { return ++steps < 3; };
    EXPECT_EQ(dialog->RunModalLoop(false), Dialog::kNoResult);
    EXPECT_EQ(steps, 3);
    mHost.mLoopStep = [&](bool*) {
        mManager.RemoveChild(dialog.get());
        return true;
    };
    EXPECT_EQ(dialog->RunModalLoop(false), Dialog::kNoResult);
}

// The press at (110, 110) takes hold 10 pixels from the dialog's corner, and a move places the
// corner at the pointer less this offset. When the screen limit holds the dialog back, the offset
// is taken anew and kept from 8 to 200 - 9 = 191. Pointer x = 0 gives -10, held at -8, so the
// offset becomes 8. Pointer -20 would make it -12, which is raised to 8. Pointer 5 therefore puts
// the dialog at 5 - 8 = -3 at once.
TEST_F(DialogTest, DraggingStopsEightPixelsOutAndFollowsAtOnceWhenThePointerReturns) {
    auto dialog = MakeDialog(0);
    dialog->SetBounds(100, 100, 200, 150);
    mManager.AddChild(dialog.get());
    mManager.HandleMousePosition(110, 110);
    mManager.HandleMouseDown(110, 110, 1);
    EXPECT_EQ(mHost.mCursorKinds.back(), WidgetHost::kCursorDragging);
    struct Step {
        std::int32_t x, y, dialogX, dialogY;
    } const steps[] = {
        {60, 110, 50, 100},   {0, 110, -8, 100},    {-20, 110, -8, 100},  {5, 110, -3, 100},
        {700, 110, 448, 100}, {700, 700, 448, 338}, {650, 690, 448, 338}, {630, 400, 439, 259},
    };
    // The limits 448 and 338 put the far edges at 648 and 488, eight past a 640 by 480 area. With
    // the pointer beyond them the offsets end at 191 and 141, the dialog's size less 9, so the
    // last step gives 630 - 191 = 439 and 400 - 141 = 259.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        mManager.HandleMousePosition(s.x, s.y);
        EXPECT_EQ(dialog->mX, s.dialogX);
        EXPECT_EQ(dialog->mY, s.dialogY);
        // Checked after each move, since an offset outside the dialog would make it lag behind a
        // returning pointer.
        EXPECT_GE(dialog->mGrabX, 8);
        EXPECT_LE(dialog->mGrabX, 200 - 9);
    }
    mManager.HandleMouseUp(630, 400, 1);
    EXPECT_EQ(mHost.mCursorKinds.back(), WidgetHost::kCursorArrow);
    EXPECT_FALSE(dialog->mDragging);
    // The buttons of a dialog follow it only through SetBounds; a double click does not drag.
    mManager.HandleMouseDown(dialog->mX + 20, dialog->mY + 20, 2);
    EXPECT_FALSE(dialog->mDragging);
    mManager.HandleMouseUp(dialog->mX + 20, dialog->mY + 20, 1);
    mManager.RemoveChild(dialog.get());
}

// Each text is 16 wide, so both start at x = (200 - 16) / 2 = 92. The image is null because the
// fonts do the recording; the panel itself is not checked here.
TEST_F(DialogTest, TextsAreLaidOutFromTheTop) {
    auto dialog = MakeDialog(0, u"HEAD", u"", u"FOOT");
    dialog->mWidth = 200;
    dialog->mHeight = 150;
    Graphics g(nullptr);
    dialog->Draw(g);
    // Header: y = 24 + ascent 12 - padding 3, centred; footer 4 + 10 + 8 + 16 lower.
    EXPECT_EQ(mDrawn, (Log{"HEAD@92,33 255,255,255,255", "FOOT@92,71 255,255,255,255"}));
}

TEST_F(DialogTest, DialogButtonWithAWholeComponentImageMovesItsFaceWhenPressed) {
    RecordingImage face(9, 9);
    ButtonListener listener;
    DialogButton button(&face, 1000, &listener);
    button.mWidth = 30;
    button.mHeight = 20;
    button.mLabel = u"AB";
    button.SetLabelFont(mTitle);
    RecordingImage screen(100, 100);
    Graphics released(&screen);
    button.Draw(released);
    const std::string firstReleased = screen.mCalls.front();
    // Cleared so that front() is the first call of the next drawing, the one that places the face.
    screen.mCalls.clear();
    // The state is set by hand, as no manager feeds this button mouse input.
    button.mIsDown = true;
    button.mIsOver = true;
    Graphics pressed(&screen);
    button.Draw(pressed);
    EXPECT_NE(firstReleased.find(" 0,0 "), std::string::npos) << firstReleased;
    EXPECT_NE(screen.mCalls.front().find(" 1,1 "), std::string::npos) << screen.mCalls.front();
    // Label: x = (30 - 8) / 2, y = (20 + 12 - 3 - 2 - 1) / 2, one pixel on when pressed.
    ASSERT_EQ(mDrawn.size(), 2u);
    // The formula above comes to 22 / 2 = 11 and 26 / 2 = 13.
    EXPECT_EQ(mDrawn[0], "AB@11,13 255,255,255,255");
    EXPECT_EQ(mDrawn[1], "AB@12,14 255,255,255,255");

    // With source rectangles only the label moves.
    button.mNormalRect = Rect(0, 0, 9, 9);
    // The button is still pressed, and both states use the same source rectangle. The face must
    // now be drawn at 0,0 again, while the label keeps its pressed place.
    button.mDownRect = Rect(0, 0, 9, 9);
    screen.mCalls.clear();
    Graphics again(&screen);
    button.Draw(again);
    EXPECT_NE(screen.mCalls.front().find(" 0,0 "), std::string::npos) << screen.mCalls.front();
    EXPECT_EQ(mDrawn.back(), "AB@12,14 255,255,255,255");
}

// Golden pixels of the plain panel: outline, fill and the half-transparent shadow.
class PlainFrameGoldenTest : public MemoryImageFixture {};

// A 40 by 40 dialog without an image draws its panel 12 in from each side, which leaves 16 by 16
// pixels from 12 to 27. The shadow is a square of the same size moved by 12, from 24 to 39, and
// shows only where the panel does not cover it; hence its missing corner.
TEST_F(PlainFrameGoldenTest, PlainPanelOfFortyByForty) {
    const char* const expected[] = {
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "............oooooooooooooooo............", "............offffffffffffffo............",
        "............offffffffffffffo............", "............offffffffffffffo............",
        "............offffffffffffffo............", "............offffffffffffffo............",
        "............offffffffffffffo............", "............offffffffffffffo............",
        "............offffffffffffffo............", "............offffffffffffffo............",
        "............offffffffffffffo............", "............offffffffffffffo............",
        "............offffffffffffffossssssssssss", "............offffffffffffffossssssssssss",
        "............offffffffffffffossssssssssss", "............oooooooooooooooossssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
        "........................ssssssssssssssss", "........................ssssssssssssssss",
    };
    LoggingDialogListener listener;
    Dialog dialog(nullptr, nullptr, 1, false, u"", u"", u"", 0, &listener);
    dialog.mWidth = 40;
    dialog.mHeight = 40;
    // The three colour channels differ, so a blend that mixed them up would fail the check of the
    // shadow.
    constexpr std::uint32_t kBackground = 0xFF204060;
    auto image = Make(std::vector<std::uint32_t>(1600, kBackground), 40);
    Graphics g(image.get());
    dialog.Draw(g);
    // The last corner lies in the shadow and outside the panel, so it serves as the sample that
    // the other shadow pixels must match exactly. Its own value is allowed to be off by one,
    // because blending may round either way.
    const std::uint32_t shadow = At(*image, 39, 39);
    // Black at alpha 128 halves the background.
    for (const std::uint32_t shift : {16u, 8u, 0u}) {
        // The halves of 0x20, 0x40 and 0x60 are 16, 32 and 48. The lower bound below adds 1 to the
        // channel instead of taking 1 from the half, which would wrap around for an unsigned 0.
        const std::uint32_t half = ((kBackground >> shift) & 0xFF) / 2;
        const std::uint32_t channel = (shadow >> shift) & 0xFF;
        EXPECT_GE(channel + 1, half);
        EXPECT_LE(channel, half + 1);
    }
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            std::uint32_t want = 0xFFFFFFFF;
            switch (expected[y][x]) {
                case 'o':
                    want = 0xFFFFFFFF;
                    break;
                case '.':
                    want = kBackground;
                    break;
                case 'f':
                    want = 0xFF505050;
                    break;
                case 's':
                    want = shadow;
                    break;
                default:
                    break;
            }
            // Stops at the first wrong pixel instead of reporting up to 1600 of them.
            ASSERT_EQ(At(*image, x, y), want) << x << "," << y;
        }
    }
}

} // namespace
} // namespace Orvel::Test
