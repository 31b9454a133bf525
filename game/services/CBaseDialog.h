#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/widgets/Dialog.h"
#include "game/objects/sListener.h"
#include "game/objects/sObjList.h"
#include "game/services/DialogFader.h"

namespace Orvel {

// The base of the game's dialogs: an engine dialog (for the application's dialog map and its
// modality) whose content is the object list of a named layout. Shown, it fades in over a
// black backdrop; a button click plays the click sound, fades it out and then acts on the
// button's name (the base closes the dialog). A dialog takes exactly one click.
class CBaseDialog : public Dialog, public sListener {
public:
    static constexpr std::int32_t kDimLimit = 100;

    CBaseDialog(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);
    ~CBaseDialog() override;

    // Hands the dialog to the application (which owns it from now on) and fades it in.
    virtual void Show(Widget* ownerScreen);
    // Asks the application to close (remove and delete) the dialog of this id.
    virtual void Close();

    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void OnChar(char16_t ch) override;
    void OnKeyDown(std::int32_t key) override;
    void OnKeyUp(std::int32_t key) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseWheel(std::int32_t delta) override;

    sObj* Find(std::string_view name) const;
    sObj* FocusedChild() const;
    const std::string& ClickedName() const { return mClickedName; }
    const DialogFader& Fader() const { return mFader; }
    // Nothing of the dialog moves by itself: its fade is over, none of its objects plays, and no
    // input came for the ticks a button's hover takes to settle.
    bool StandsStill() const;

    sObjList mObjects;

protected:
    // Ticks after input before the dialog counts as standing still (what the input set off shows).
    static constexpr std::int32_t kSettleTicks = 40;

    void NoteInput() { mTicksSinceInput = 0; }

    std::string mClickedName;
    DialogFader mFader;
    CBaseDialog* mSelf = nullptr;
    Widget* mParentWidget = nullptr;
    Widget* mOwnerScreen = nullptr;
    std::int32_t mDimLimit = kDimLimit;
    std::int32_t mTicksSinceInput = 0;
};

} // namespace Orvel
