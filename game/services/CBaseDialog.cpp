/*
 * Runs a dialog whose content is a layout's object list and whose appearance and exit go through a
 * fader. Show registers the dialog, sizes it to the application and starts the fade-in; input goes
 * to the objects, and a click reported to OnButtonClick starts the fade-out. Update advances the
 * objects before the fader, which is handed the clicked name, and OnButtonAction closes the
 * dialog. Key, pointer-move, press and wheel input restarts the settle count that StandsStill
 * reads.
 */
#include "game/services/CBaseDialog.h"

#include <algorithm>

#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "game/objects/DescriptionData.h"
#include "game/services/CBaseMenu.h"
#include "game/services/ResourceId.h"
#include "platform/Diagnostics.h"

namespace Orvel {

CBaseDialog::CBaseDialog(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : Dialog(nullptr, nullptr, dialogId, true, u"", u"", u"", kModeOkCancel, gAppBase), mParentWidget(parentWidget) {
    mFader.Reset();
    if (!CreateObjectTree(layoutName, mObjects))
        Platform::Diagnostics::Log("dialog: no layout " + std::string(layoutName));
    LinkAnimationObjects(mObjects);
    mClipAllowed = false;
}

CBaseDialog::~CBaseDialog() {
    DestroyObjects(mObjects);
}

void CBaseDialog::Show(Widget* ownerScreen) {
    if (gAppBase != nullptr) {
        gAppBase->RegisterDialogWithId(mDialogId, this);
        SetBounds(0, 0, gAppBase->GetAppWidth(), gAppBase->GetAppHeight());
    }
    mSelf = this;
    mFader.Start(&mObjects, this, 1, true, mDimLimit);
    mOwnerScreen = ownerScreen;
    // The dialog now covers the screen, so the screen's focused child is sent a position outside
    // the layout and does not stay hovered. An owner that is null or of another type is passed
    // over.
    if (auto* screen = dynamic_cast<CBaseMenu*>(ownerScreen)) {
        if (sObj* focused = screen->FocusedChild())
            focused->MouseMove(-100, -100);
    }
}

void CBaseDialog::Close() {
    // Both are copied first because closing deletes this dialog, after which no member may be
    // read. The keyboard focus then goes back to the parent widget.
    WidgetManager* manager = mManager;
    Widget* parent = mParentWidget;
    if (gAppBase != nullptr)
        (void)gAppBase->CloseDialogById(mDialogId);
    if (parent != nullptr && manager != nullptr)
        manager->SetKeyboardFocus(parent);
}

void CBaseDialog::OnButtonClick(std::string name) {
    // The stored name doubles as the mark that a click was taken: while it is set, further clicks
    // neither replay the sound nor restart the fade-out.
    if (!mClickedName.empty())
        return;
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    mClickedName = std::move(name);
    mFader.Start(&mObjects, this, 1, false, mDimLimit);
}

void CBaseDialog::OnButtonAction(std::string /*name*/) {
    Close();
}

void CBaseDialog::OnAttached(WidgetManager* manager) {
    // The engine dialog's own buttons are never attached: only the objects are seen.
    Widget::OnAttached(manager);
    AttachObjects(mObjects, *this);
}

void CBaseDialog::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
}

void CBaseDialog::Update() {
    // The dialog's fade, its objects' animations and their fades (a button's hover) change the
    // whole dialog and its backdrop, not only the parts of the screen marked as changed; one that
    // ends in this update is drawn at its end too. Not marked, a part drawn for the screen below
    // would show the dialog's new look there and its old one around it.
    const bool changing = ObjectsChanging(mObjects);
    UpdateObjects(mObjects, mUpdateCount);
    if (mTicksSinceInput < kSettleTicks)
        ++mTicksSinceInput;
    // Asking the objects again after their update also catches an animation or fade that began
    // during it.
    if (mFader.IsRunning() || changing || ObjectsChanging(mObjects))
        Invalidate();
    mFader.Step(mClickedName);
    Dialog::Update();
}

bool CBaseDialog::StandsStill() const {
    // Input sets the count to 0 and each update adds 1, so with 39 updates since the last input
    // the dialog still counts as moving, even when no fade or animation runs.
    return mTicksSinceInput >= kSettleTicks && !mFader.IsRunning() && !ObjectsChanging(mObjects);
}

void CBaseDialog::Draw(Graphics& g) {
    // The backdrop goes down before the objects, so it darkens the screen below and not the
    // dialog's own content.
    g.SetColor(Color(0, 0, 0, mFader.mDim));
    g.FillRect(0, 0, mWidth, mHeight);
    if (mFader.IsRunning())
        mFader.ApplyAlpha();
    DrawObjects(g, mObjects);
}

void CBaseDialog::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Dialog::SetBounds(x, y, width, height);
    // Every change of bounds also claims the keyboard focus; without a manager only the bounds
    // change.
    if (mManager != nullptr)
        mManager->SetKeyboardFocus(this);
}

sObj* CBaseDialog::Find(std::string_view name) const {
    return FindObject(mObjects, name);
}

sObj* CBaseDialog::FocusedChild() const {
    // The first object in the list serves as the layout root; an empty list, as after a failed
    // load, gives null.
    return mObjects.empty() ? nullptr : mObjects.front()->mFocusedChild;
}

void CBaseDialog::OnChar(char16_t ch) {
    SendKeyChar(mObjects, ch);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnKeyDown(std::int32_t key) {
    SendKeyDown(mObjects, key);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnKeyUp(std::int32_t key) {
    SendKeyUp(mObjects, key);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnMouseMove(std::int32_t x, std::int32_t y) {
    SendMouseMove(mObjects, x, y);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnMouseLeave() {
    SendPointerAway(mObjects, mManager);
    Invalidate();
}

void CBaseDialog::OnMouseDrag(std::int32_t x, std::int32_t y) {
    OnMouseMove(x, y);
}

void CBaseDialog::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    // A press goes to the root's focused child alone, and whether it was taken makes no difference
    // here. With no focused child it only restarts the settle count and redraws.
    if (sObj* focused = FocusedChild())
        (void)focused->MouseDown(x, y, clickCode);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    if (sObj* focused = FocusedChild())
        (void)focused->MouseUp(x, y, clickCode);
    NoteInput();
    Invalidate();
}

void CBaseDialog::OnMouseWheel(std::int32_t delta) {
    if (sObj* focused = FocusedChild())
        focused->MouseWheel(0, 0, delta);
    NoteInput();
    Invalidate();
}

} // namespace Orvel
