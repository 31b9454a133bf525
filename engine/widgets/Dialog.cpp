/*
 * Builds the dialog, works out its height, places its buttons, paints it and handles dragging and
 * clicks. ComputeHeightForWidth and Draw walk the header, body and footer in the same order, so a
 * spacing changed in one has to change in the other. The buttons report to the dialog through
 * OnButtonDown and OnButtonClicked; a click stores its id in mResult, which ends RunModalLoop, and
 * is then passed on to the dialog listener. Attaching, detaching, reordering and SetBounds carry
 * the buttons along, since they are separate widgets in the manager.
 */
#include "engine/widgets/Dialog.h"

#include "engine/fonts/SysFont.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/DialogListener.h"
#include "engine/widgets/WidgetHost.h"
#include "engine/widgets/WidgetManager.h"

#include <algorithm>

namespace Orvel {

namespace {

inline constexpr const char* kFontFace = "Arial Unicode MS";
inline constexpr std::int32_t kTitlePointSize = 14;
inline constexpr std::int32_t kBodyPointSize = 12;
inline constexpr std::int32_t kDragMargin = 8;
inline constexpr std::int32_t kFooterGap = 8;
inline constexpr std::int32_t kButtonGapAbove = 8;

const std::u16string kLabelYes = u"YES";
const std::u16string kLabelNo = u"NO";
const std::u16string kLabelOk = u"OK";
const std::u16string kLabelCancel = u"CANCEL";

std::unique_ptr<Font> MakeDialogFont(std::int32_t pointSize) {
    return std::make_unique<SysFont>(SysFont::kDefaultDotsPerInch, kFontFace, pointSize, 0, false, false, false);
}

// Keeps a drag inside the screen but for the margin on each side.
std::int32_t ClampToScreen(std::int32_t position, std::int32_t size, std::int32_t screen) {
    if (position < -kDragMargin) {
        return -kDragMargin;
    }
    // With a screen of 800 and a size of 300, a position of 520 would end at 820, past 808, so it
    // becomes 508 and 8 pixels hang over the edge.
    if (position + size > screen + kDragMargin) {
        return screen - size + kDragMargin;
    }
    return position;
}

// Keeps the grab point at least 8 pixels inside the dialog: for a size of 300 the result lies
// between 8 and 291. Below a size of 17 the two limits cross and the lower one, 8, wins.
std::int32_t ClampGrab(std::int32_t grab, std::int32_t size) {
    return std::max(kDragMargin, std::min(grab, size - kDragMargin - 1));
}

} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, std::int32_t dialogId, bool modal,
               std::u16string header, std::u16string lines, std::u16string footer, std::int32_t buttonMode,
               DialogListener* listener)
    : mDialogListener(listener), mComponentImage(componentImage), mHeader(std::move(header)),
      mFooter(std::move(footer)), mLines(std::move(lines)), mButtonMode(buttonMode), mDialogId(dialogId),
      mModal(modal) {
    // Buttons take the full height of their image; without one mButtonHeight keeps its default of
    // 24. Modes other than the three constants create no button at all.
    if (buttonComponentImage != nullptr) {
        mButtonHeight = buttonComponentImage->GetHeight();
    }
    if (buttonMode == kModeYesNo || buttonMode == kModeOkCancel) {
        mYesButton = std::make_unique<DialogButton>(buttonComponentImage, kButtonYes, this);
        mNoButton = std::make_unique<DialogButton>(buttonComponentImage, kButtonNo, this);
        mYesButton->mLabel = buttonMode == kModeYesNo ? kLabelYes : kLabelOk;
        mNoButton->mLabel = buttonMode == kModeYesNo ? kLabelNo : kLabelCancel;
    } else if (buttonMode == kModeOneButton) {
        mYesButton = std::make_unique<DialogButton>(buttonComponentImage, kButtonYes, this);
        // The footer parameter was moved from in the initializer list, so the label has to come
        // from the member.
        mYesButton->mLabel = mFooter;
    }
    mHasTransparencies = true;
    mTranslucent = true;
    mDrawPriority = 1;
    // Button labels are white over an image and black on the plain bevelled face. The table below
    // follows the order of the kColor constants, from header to panel outline.
    const std::int32_t label = buttonComponentImage != nullptr ? 255 : 0;
    const std::array<std::int32_t, 3> colors[] = {{255, 255, 255},       {255, 255, 0},         {255, 255, 255},
                                                  {label, label, label}, {label, label, label}, {80, 80, 80},
                                                  {255, 255, 255}};
    SetColorsRGB(colors);
}

Dialog::~Dialog() = default;

// Takes a plain function pointer, so only lambdas without captures fit; that is why the dialog is
// handed over as an argument.
void Dialog::ForEachButton(void (*action)(DialogButton&, Dialog&)) {
    if (mYesButton != nullptr) {
        action(*mYesButton, *this);
    }
    if (mNoButton != nullptr) {
        action(*mNoButton, *this);
    }
}

void Dialog::SetButtonsFont(const Font& font) {
    if (mYesButton != nullptr) {
        mYesButton->SetLabelFont(font);
    }
    if (mNoButton != nullptr) {
        mNoButton->SetLabelFont(font);
    }
}

void Dialog::SetTitleFont(const Font& font) {
    // The dialog holds its own clone, so the caller's font may go away afterwards.
    mTitleFont = font.Clone();
}

void Dialog::SetBodyFont(const Font& font) {
    mBodyFont = font.Clone();
}

void Dialog::EnsureDefaultFonts() {
    if (mTitleFont == nullptr) {
        mTitleFont = MakeDialogFont(kTitlePointSize);
    }
    if (mBodyFont == nullptr) {
        mBodyFont = MakeDialogFont(kBodyPointSize);
    }
}

// Width left for content between the left and right insets: with the default insets a dialog 400
// wide has 400 - 24 - 24 = 352.
std::int32_t Dialog::InnerWidth(std::int32_t width) const {
    return width - mBackgroundInsets.mX - mBackgroundInsets.mWidth - mContentInsets.mX - mContentInsets.mWidth;
}

std::int32_t Dialog::ComputeHeightForWidth(std::int32_t width) {
    EnsureDefaultFonts();
    std::int32_t h = mBackgroundInsets.mY + mBackgroundInsets.mHeight + mContentInsets.mY + mContentInsets.mHeight;
    // Gaps are added only between parts that are present, so the first part sits directly under
    // the top insets.
    bool somethingAbove = false;
    if (!mHeader.empty()) {
        h += mTitleFont->GetHeight() - mTitleFont->GetAscentPadding();
        somethingAbove = true;
    }
    if (!mLines.empty()) {
        if (somethingAbove) {
            h += mHeaderSpacing;
        }
        Graphics measure(nullptr);
        measure.SetFont(mBodyFont.get());
        // The wrap width must equal the one Draw uses, two pixels in from each side, or the text
        // could break into a different number of lines than was measured.
        h += MeasureWrappedTextHeight(measure, InnerWidth(width) - 4, mLines,
                                      mBodyFont->GetLineSpacing() + mExtraLineSpacing);
        somethingAbove = true;
    }
    // In one-button mode the footer text is the button's label and takes no line of its own.
    if (!mFooter.empty() && mButtonMode != kModeOneButton) {
        if (somethingAbove) {
            h += kFooterGap;
        }
        h += mTitleFont->GetLineSpacing();
        somethingAbove = true;
    }
    if (mYesButton != nullptr) {
        if (somethingAbove) {
            h += kButtonGapAbove;
        }
        // SetBounds puts the button flush with the bottom insets, so this second gap also ends up
        // above it. With text above and the default height, a button adds 8 + 24 + 8 = 40.
        h += mButtonHeight + kButtonGapAbove;
    }
    return h;
}

bool Dialog::IsModal() const {
    return mModal;
}

std::int32_t Dialog::RunModalLoop(bool closeWhenDone) {
    if (mManager == nullptr) {
        return mResult;
    }
    WidgetHost& host = mManager->GetHost();
    ++mModalLoopDepth;
    // The manager is checked again before each step because a step can detach the dialog. A result
    // already stored before the call ends the loop without a step.
    while (mManager != nullptr && mResult == kNoResult && host.RunLoopStep(nullptr)) {
    }
    // Lowered before the close below, so that IsInModalLoop then answers for outer runs of this
    // loop only. With nested runs, the outermost one queues a postponed deletion.
    --mModalLoopDepth;
    const std::int32_t result = mResult;
    if (closeWhenDone) {
        host.CloseDialogById(mDialogId);
    }
    // Closed while the loop still read it: the deletion waits for the caller's level.
    if (mDeleteWhenLoopEnds && mModalLoopDepth == 0) {
        mDeleteWhenLoopEnds = false;
        host.QueueWidgetDeletion(this);
    }
    return result;
}

void Dialog::OnAttached(WidgetManager* manager) {
    // The base call comes first because the button step reads mManager, which nothing in this
    // class sets.
    Widget::OnAttached(manager);
    ForEachButton([](DialogButton& button, Dialog& dialog) { dialog.mManager->AddChild(&button); });
}

void Dialog::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
    if (mYesButton != nullptr) {
        // Goes through the parameter, since mManager may already have changed in the base call.
        manager->RemoveChild(mYesButton.get());
    }
    if (mNoButton != nullptr) {
        manager->RemoveChild(mNoButton.get());
    }
}

void Dialog::OnOrderChanged() {
    if (mManager == nullptr) {
        return;
    }
    // The buttons are siblings, so a dialog moved in the order would otherwise cover them or leave
    // them behind.
    ForEachButton([](DialogButton& button, Dialog& dialog) { dialog.mManager->PlaceInFrontOf(&button, &dialog); });
}

void Dialog::SetColor(std::int32_t index, const Color& color) {
    Widget::SetColor(index, color);
    // Entries 3 and 4 of the dialog's table are entries 0 and 1 of a button's table, so a label
    // colour set here reaches existing buttons at once.
    if (index == kColorButtonLabel || index == kColorButtonLabelOver) {
        const std::int32_t buttonIndex =
            index == kColorButtonLabel ? ButtonWidget::kColorLabel : ButtonWidget::kColorLabelOver;
        if (mYesButton != nullptr) {
            mYesButton->SetColor(buttonIndex, color);
        }
        if (mNoButton != nullptr) {
            mNoButton->SetColor(buttonIndex, color);
        }
    }
}

void Dialog::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Widget::SetBounds(x, y, width, height);
    const std::int32_t bh = mButtonHeight;
    const std::int32_t inner = InnerWidth(width);
    const std::int32_t buttonY = y + height - mBackgroundInsets.mHeight - mContentInsets.mHeight - bh;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // A width of 400 with default insets gives (352 - 0 - 8) / 2 = 172 per button: the first
        // starts at x + 24, the second at x + 204 and ends at x + 376, level with the right inset.
        // An odd remainder leaves one pixel free on the right.
        const std::int32_t bw = (inner - 2 * mButtonSideMargin - mButtonGap) / 2;
        const std::int32_t bx = x + mContentInsets.mX + mBackgroundInsets.mX + mButtonSideMargin;
        mYesButton->SetBounds(bx, buttonY, bw, bh);
        mNoButton->SetBounds(bx + bw + mButtonGap, buttonY, bw, bh);
    } else if (mYesButton != nullptr) {
        mYesButton->SetBounds(x + mBackgroundInsets.mX + mContentInsets.mX, buttonY, inner, bh);
    }
}

void Dialog::DrawPlainPanel(Graphics& g) {
    const std::int32_t w = mWidth;
    const std::int32_t h = mHeight;
    g.SetColor(GetColorOr(kColorPanelOutline, Color(255, 255, 255)));
    g.DrawRect(12, 12, w - 25, h - 25);
    g.SetColor(GetColorOr(kColorPanelFill, Color(80, 80, 80)));
    g.FillRect(13, 13, w - 26, h - 26);
    g.SetColor(Color(0, 0, 0, 128));
    // The right strip stops at h - 12, where the bottom strip begins. They must not overlap, or
    // the half-transparent black would be darker in the corner.
    g.FillRect(w - 12, 24, 12, h - 36);
    g.FillRect(24, h - 12, w - 24, 12);
}

void Dialog::Draw(Graphics& g) {
    EnsureDefaultFonts();
    if (mComponentImage != nullptr) {
        // The image box leaves out the content insets only and so runs under the background
        // insets, while text is moved in by both.
        g.DrawImageBox(Rect(mContentInsets.mX, mContentInsets.mY, mWidth - mContentInsets.mX - mContentInsets.mWidth,
                            mHeight - mContentInsets.mY - mContentInsets.mHeight),
                       mComponentImage);
    } else {
        DrawPlainPanel(g);
    }
    std::int32_t y = mBackgroundInsets.mY + mContentInsets.mY;
    if (!mHeader.empty()) {
        // The two steps around the text add up to the font height less its ascent padding, the
        // same amount ComputeHeightForWidth counts for the header.
        y += mTitleFont->GetAscent() - mTitleFont->GetAscentPadding();
        g.SetFont(mTitleFont.get());
        g.SetColor(GetColor(kColorHeader));
        DrawCenteredText(g, y, mHeader);
        y += mTitleFont->GetHeight() - mTitleFont->GetAscent();
        y += mHeaderSpacing;
    }
    g.SetFont(mBodyFont.get());
    g.SetColor(GetColor(kColorLines));
    y += DrawWrappedText(g, Rect(mContentInsets.mX + mBackgroundInsets.mX + 2, y, InnerWidth(mWidth) - 4, 0), mLines,
                         mBodyFont->GetLineSpacing() + mExtraLineSpacing, mBodyJustification);
    if (!mFooter.empty() && mButtonMode != kModeOneButton) {
        y += kFooterGap + mTitleFont->GetLineSpacing();
        g.SetFont(mTitleFont.get());
        g.SetColor(GetColor(kColorFooter));
        DrawCenteredText(g, y, mFooter);
    }
}

void Dialog::OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)button;
    if (clickCount != 1) {
        return;
    }
    if (mManager != nullptr) {
        mManager->GetHost().SetCursorKind(WidgetHost::kCursorDragging);
    }
    mDragging = true;
    // The grab point is relative to the dialog; OnMouseDrag adds mX and mY to compare it with
    // manager coordinates.
    mGrabX = x;
    mGrabY = y;
}

void Dialog::OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    if (!mDragging) {
        return;
    }
    if (mManager != nullptr) {
        mManager->GetHost().SetCursorKind(WidgetHost::kCursorArrow);
    }
    mDragging = false;
}

void Dialog::OnMouseDrag(std::int32_t x, std::int32_t y) {
    if (!mDragging || mManager == nullptr) {
        return;
    }
    const std::int32_t px = mX + x;
    const std::int32_t py = mY + y;
    const std::int32_t nx = ClampToScreen(px - mGrabX, mWidth, mManager->mWidth);
    const std::int32_t ny = ClampToScreen(py - mGrabY, mHeight, mManager->mHeight);
    // The grab point is taken anew from where the dialog really went. If a grab at 50 meets a
    // pointer at 20, the dialog stops at -8 and the grab becomes 28, so moving back to 21 puts the
    // dialog at -7 at once instead of after a dead stretch.
    mGrabX = ClampGrab(px - nx, mWidth);
    mGrabY = ClampGrab(py - ny, mHeight);
    MoveTo(nx, ny);
}

void Dialog::OnButtonDown(std::int32_t id) {
    if ((id == kButtonYes || id == kButtonNo) && mDialogListener != nullptr) {
        mDialogListener->OnDialogButtonDown(mDialogId, id);
    }
}

void Dialog::OnButtonClicked(std::int32_t id) {
    if (id != kButtonYes && id != kButtonNo) {
        return;
    }
    // Stored before the listener is told, so a listener that reads mResult finds the new id. The
    // listener call stays last, and no member is touched after it.
    mResult = id;
    if (mDialogListener != nullptr) {
        mDialogListener->OnDialogButtonClicked(mDialogId, id);
    }
}

} // namespace Orvel
