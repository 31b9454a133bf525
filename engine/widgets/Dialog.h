#pragma once

#include "engine/graphics/Rect.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvel {

class DialogButton;
class DialogListener;
class Font;
class Image;
class WidgetHost;

// The engine's dialog box: a header, word-wrapped body lines, a footer and up to two
// buttons along its bottom, drawn from a nine-slice component image or as a plain framed
// panel with a drop shadow. It can be dragged, reports its button presses to its dialog
// listener, keeps the id of the button that closed it as its result and can wait for it
// modally. Its buttons are siblings in the manager, kept directly above it.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr std::int32_t kButtonYes = 1000; // also OK and the single button
    static constexpr std::int32_t kButtonNo = 1001;  // also CANCEL
    static constexpr std::int32_t kNoResult = 2147483647;
    // Button modes.
    static constexpr std::int32_t kModeYesNo = 1;
    static constexpr std::int32_t kModeOkCancel = 2;
    static constexpr std::int32_t kModeOneButton = 3;
    // Colour table entries.
    static constexpr std::int32_t kColorHeader = 0;
    static constexpr std::int32_t kColorLines = 1;
    static constexpr std::int32_t kColorFooter = 2;
    static constexpr std::int32_t kColorButtonLabel = 3;
    static constexpr std::int32_t kColorButtonLabelOver = 4;
    static constexpr std::int32_t kColorPanelFill = 5;
    static constexpr std::int32_t kColorPanelOutline = 6;

    DialogListener* mDialogListener; // not owned
    Image* mComponentImage;          // null: the plain panel
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::u16string mHeader;
    std::u16string mFooter; // the single button's label in button mode 3
    std::u16string mLines;
    std::int32_t mButtonMode;
    std::unique_ptr<Font> mTitleFont;
    std::unique_ptr<Font> mBodyFont;
    std::int32_t mBodyJustification = 0;
    std::int32_t mExtraLineSpacing = 0;
    std::int32_t mButtonHeight = 24;
    Rect mContentInsets{0, 0, 0, 0};        // left, top, right, bottom
    Rect mBackgroundInsets{24, 24, 24, 24}; // left, top, right, bottom
    std::int32_t mHeaderSpacing = 10;
    bool mDragging = false;
    std::int32_t mGrabX = 0;
    std::int32_t mGrabY = 0;
    std::int32_t mDialogId;
    bool mModal;
    std::int32_t mResult = kNoResult;
    std::int32_t mButtonGap = 8;
    std::int32_t mButtonSideMargin = 0;

    // The listener (the application) must outlive the dialog.
    Dialog(Image* componentImage, Image* buttonComponentImage, std::int32_t dialogId, bool modal, std::u16string header,
           std::u16string lines, std::u16string footer, std::int32_t buttonMode, DialogListener* listener);
    ~Dialog() override;

    virtual void SetButtonsFont(const Font& font);
    virtual void SetTitleFont(const Font& font);
    virtual void SetBodyFont(const Font& font);
    [[nodiscard]] virtual std::int32_t ComputeHeightForWidth(std::int32_t width);
    [[nodiscard]] virtual bool IsModal() const;
    // Runs the application's loop step until a button was clicked, the dialog left the
    // manager or the loop is to be left; the clicked button's id or kNoResult.
    virtual std::int32_t RunModalLoop(bool closeWhenDone);

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void OnOrderChanged() override;
    void SetColor(std::int32_t index, const Color& color) override;
    void SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) override;
    void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;

    void OnButtonDown(std::int32_t id) override;
    void OnButtonClicked(std::int32_t id) override;

    // The title font (14 points) and body font (12 points) when none was set.
    void EnsureDefaultFonts();

    // Deleting a dialog while its modal loop runs would pull it from under the loop: the
    // bookkeeping asks here and leaves the deletion to the loop's end.
    [[nodiscard]] bool IsInModalLoop() const { return mModalLoopDepth > 0; }
    void DeleteWhenModalLoopEnds() { mDeleteWhenLoopEnds = true; }

private:
    void DrawPlainPanel(Graphics& g);
    void ForEachButton(void (*action)(DialogButton&, Dialog&));
    [[nodiscard]] std::int32_t InnerWidth(std::int32_t width) const;

    std::int32_t mModalLoopDepth = 0;
    bool mDeleteWhenLoopEnds = false;
};

} // namespace Orvel
