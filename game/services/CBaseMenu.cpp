/*
 * Runs a full-screen widget whose content is a layout's object list, and holds the list helpers
 * that dialogs share. Attaching gives the objects their listener and focus; from then on input
 * handlers pass events to them and ask for a redraw. Update advances the objects, repeats the
 * pointer position to them and decides how much to redraw. Input and screen fades reset a settle
 * count, which LayoutSettled combines with the objects' animations.
 */
#include "game/services/CBaseMenu.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "game/objects/DescriptionData.h"
#include "game/services/GameHost.h"
#include "platform/Diagnostics.h"

namespace Orvel {

void AttachObjects(sObjList& objects, sListener& listener) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        sObj& object = *objects[i];
        // The user data is the object's position in the list, so reordering the list afterwards
        // would leave the indexes stale.
        object.SetUserData(static_cast<std::uint32_t>(i));
        object.SetListener(&listener);
        object.TakeFocus();
    }
}

void DrawObjects(Graphics& g, sObjList& objects) {
    g.SetColorizeImages(true);
    // Read once, so that the transforms set before the loop are restored after it under the same
    // condition. Without a host the objects are drawn with whatever transforms are already in
    // place.
    GameHost* app = gGameHost;
    if (app != nullptr)
        g.Set3DTransforms(&app->mWorldMatrix, &app->mProjectionMatrix, &app->mViewMatrix);
    for (const std::unique_ptr<sObj>& object : objects)
        object->Draw(g);
    if (app != nullptr)
        g.Restore3DTransforms();
    g.SetColorizeImages(false);
}

bool ObjectsChanging(const sObjList& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const std::unique_ptr<sObj>& object) { return object->IsPlaying() || object->IsFading(); });
}

void SendPointerAway(const sObjList& objects, const WidgetManager* manager) {
    if (manager != nullptr && manager->mCaptureMask != 0)
        return;
    SendMouseMove(objects, -100, -100);
}

CBaseMenu::CBaseMenu(std::string_view layoutName) {
    // A missing layout is logged and construction goes on, so Find and FocusedChild may return
    // null and callers have to check.
    if (!CreateObjectTree(layoutName, mObjects))
        Platform::Diagnostics::Log("screen: no layout " + std::string(layoutName));
    LinkAnimationObjects(mObjects);
}

CBaseMenu::~CBaseMenu() {
    DestroyObjects(mObjects);
}

sObj* CBaseMenu::Find(std::string_view name) const {
    return FindObject(mObjects, name);
}

sObj* CBaseMenu::FocusedChild() const {
    return mObjects.empty() ? nullptr : mObjects.front()->mFocusedChild;
}

void CBaseMenu::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    AttachObjects(mObjects, *this);
}

void CBaseMenu::Update() {
    Widget::Update();
    UpdateObjects(mObjects, mUpdateCount);
    if (mIsOver && mManager != nullptr) {
        // Objects can move under a resting pointer, so the last position is sent again on each
        // update while the pointer is over the screen. It goes straight to the objects and not
        // through OnMouseMove, whose NoteInput would keep the layout from ever settling.
        SendMouseMove(mObjects, mManager->mLastPointerX, mManager->mLastPointerY);
    }
    if (mTicksSinceInput < kSettleTicks)
        ++mTicksSinceInput;
    // An idle screen redraws every second update; during a screen fade every update, whole.
    const bool fadeIdle = gGameHost == nullptr || gGameHost->IsFaderIdle();
    if (!fadeIdle) {
        // A fade counts as input: the layout can be settled again only after 40 updates without
        // fade or input.
        NoteInput();
        Invalidate();
    } else if (mUpdateCount % 2 == 0) {
        InvalidateUpdated();
    }
}

bool CBaseMenu::LayoutSettled() const {
    // Unlike ObjectsChanging this does not ask about running fades; the wait of 40 ticks is what
    // covers a hover fade set off by input.
    return mTicksSinceInput >= kSettleTicks &&
           std::none_of(mObjects.begin(), mObjects.end(),
                        [](const std::unique_ptr<sObj>& object) { return object->IsPlaying(); });
}

void CBaseMenu::Draw(Graphics& g) {
    DrawObjects(g, mObjects);
}

void CBaseMenu::OnChar(char16_t ch) {
    NoteInput();
    SendKeyChar(mObjects, ch);
    Invalidate();
}

void CBaseMenu::OnKeyDown(std::int32_t key) {
    NoteInput();
    SendKeyDown(mObjects, key);
    Invalidate();
}

void CBaseMenu::OnKeyUp(std::int32_t key) {
    NoteInput();
    SendKeyUp(mObjects, key);
    Invalidate();
}

void CBaseMenu::OnMouseMove(std::int32_t x, std::int32_t y) {
    NoteInput();
    SendMouseMoveAndDrag(mObjects, x, y);
    Invalidate();
}

void CBaseMenu::OnMouseLeave() {
    NoteInput();
    SendPointerAway(mObjects, mManager);
    Invalidate();
}

void CBaseMenu::OnMouseDrag(std::int32_t x, std::int32_t y) {
    OnMouseMove(x, y);
}

void CBaseMenu::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    NoteInput();
    sObj* focused = FocusedChild();
    // The hook for unhandled presses runs in two cases: the layout has no focused child, or that
    // child returns false.
    if (focused == nullptr || !focused->MouseDown(x, y, clickCode)) {
        Invalidate();
        OnUnhandledMouseDown(x, y, clickCode);
    }
    Invalidate();
}

void CBaseMenu::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    NoteInput();
    sObj* focused = FocusedChild();
    if (focused == nullptr || !focused->MouseUp(x, y, clickCode)) {
        Invalidate();
        OnUnhandledMouseUp(x, y, clickCode);
    }
    Invalidate();
}

void CBaseMenu::OnMouseWheel(std::int32_t delta) {
    NoteInput();
    // The wheel event carries no pointer position, so the focused child receives 0, 0 and must not
    // read it as a place on the screen.
    if (sObj* focused = FocusedChild())
        focused->MouseWheel(0, 0, delta);
    Invalidate();
}

} // namespace Orvel
