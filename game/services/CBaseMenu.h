#pragma once

#include <cstdint>
#include <string_view>

#include "engine/widgets/Widget.h"
#include "game/objects/sListener.h"
#include "game/objects/sObjList.h"

namespace Orvel {

// The base of the game's full-screen screens: a widget whose content is the object list of a
// named layout of the description data. Input, updates and drawing go to the objects; the
// objects' events come back through the listener part.
class CBaseMenu : public Widget, public sListener {
public:
    explicit CBaseMenu(std::string_view layoutName);
    ~CBaseMenu() override;

    // A press or release that no object took.
    virtual void OnUnhandledMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {}
    virtual void OnUnhandledMouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {}
    virtual void SetPaused(std::int32_t paused) { mPaused = paused; }

    void OnAttached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void OnChar(char16_t ch) override;
    void OnKeyDown(std::int32_t key) override;
    void OnKeyUp(std::int32_t key) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseWheel(std::int32_t delta) override;

    // The first object of the layout with that name, or null.
    sObj* Find(std::string_view name) const;
    // The layout root's focused child, which receives the presses; null when none.
    sObj* FocusedChild() const;

    sObjList mObjects;
    std::int32_t mPaused = 0;

protected:
    // Ticks the layout's objects take to settle after input (a button's hover fade).
    static constexpr std::int32_t kSettleTicks = 40;

    // Marks for the next frame what the objects' update changed: the whole screen here; a
    // screen that knows which of its parts move marks only those while the layout is settled.
    virtual void InvalidateUpdated() { Invalidate(); }
    // No input for kSettleTicks and none of the layout's objects plays an animation.
    bool LayoutSettled() const;

private:
    void NoteInput() { mTicksSinceInput = 0; }

    std::int32_t mTicksSinceInput = 0;
};

// Hands every object its index and the listener, and lets each take its parent's focus in
// layout order (so each parent ends with its last child focused).
void AttachObjects(sObjList& objects, sListener& listener);
// Draws the objects with the application's screen matrices, colourised.
void DrawObjects(Graphics& g, sObjList& objects);
// True when an object's look changes at its next update: an animation plays or a fade runs.
bool ObjectsChanging(const sObjList& objects);
// Every object sees the pointer far outside the layout, so that nothing stays hovered (the
// pointer left the window, or a dialog now covers the layout); nothing changes while a mouse
// button is held (a slider being dragged follows the pointer back).
void SendPointerAway(const sObjList& objects, const WidgetManager* manager);

} // namespace Orvel
