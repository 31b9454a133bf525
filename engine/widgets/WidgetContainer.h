#pragma once

#include "engine/graphics/IntPoint.h"
#include "engine/graphics/Rect.h"
#include "engine/widgets/WidgetFlags.h"

#include <cstdint>
#include <list>

namespace Orvel {

class Graphics;
class Widget;
class WidgetManager;

// A widget found under a point, with the point in that widget's coordinates.
struct WidgetHit {
    Widget* mWidget = nullptr;
    std::int32_t mX = 0;
    std::int32_t mY = 0;

    [[nodiscard]] bool Found() const { return mWidget != nullptr; }
};

// The base of the widget tree: an ordered list of children (drawn first to last, kept
// sorted by z-order), the links to the parent and the tree's manager, bounds, the dirty
// flag and the recursive walks. Children are never owned: whoever creates a widget
// removes it from the tree and deletes it.
class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    ChildList mChildren;
    WidgetManager* mManager = nullptr; // the manager refers to itself
    WidgetContainer* mParent = nullptr;
    bool mUpdatePositionAdvanced = false;
    ChildList::iterator mUpdatePosition = mChildren.end();
    std::int32_t mLastUpdateNumber = 0;
    std::int32_t mUpdateCount = 0;
    bool mDirty = false;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    bool mTranslucent = false; // invalidating it redraws what lies under it
    bool mClipAllowed = true;
    WidgetFlagsMod mFlagMasks;
    std::int32_t mDrawPriority = 0;
    std::int32_t mZOrder = 0;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Releases the child list; the children are not deleted.
    virtual ~WidgetContainer();

    [[nodiscard]] virtual Rect GetBounds() const;
    [[nodiscard]] virtual bool OverlapsWidget(const WidgetContainer& other) const;
    // Nothing when already a child. Inserted on top of its z-order equals.
    virtual void AddChild(Widget* widget);
    // Detaches the widget; it is not deleted.
    virtual void RemoveChild(Widget* widget);
    [[nodiscard]] virtual bool ContainsChild(const Widget* widget) const;
    // The manager drops its references to the widget; nothing here.
    virtual void ClearWidgetReferences(Widget* widget);
    virtual void RemoveAllChildren(bool deleteChildren, bool recursive);
    // The manager moves the keyboard focus; nothing here.
    virtual void SetKeyboardFocus(Widget* widget);
    // Depth-first in drawing order, a container before its children: true when a is met
    // before b.
    [[nodiscard]] virtual bool IsBehind(const Widget* a, const Widget* b) const;
    virtual void InvalidateAll();
    virtual void RaiseToTop(Widget* widget);
    virtual void LowerToBottom(Widget* widget);
    virtual void PlaceBehind(Widget* widget, Widget* reference);
    virtual void PlaceInFrontOf(Widget* widget, Widget* reference);
    [[nodiscard]] virtual IntPoint GetScreenPosition() const;
    virtual void InvalidateChild(Widget* child);
    virtual void Invalidate();
    virtual void InvalidateChildArea(Widget* child);
    // Only `area` (in this widget's coordinates) changed: the next frame draws that part of the
    // screen again, with everything in it, instead of the whole widget. A widget that is dirty
    // already stays wholly dirty; without a manager the whole widget is invalidated.
    void InvalidatePart(const Rect& area);
    virtual void InvalidateArea();
    virtual void OnAttached(WidgetManager* manager);
    virtual void OnDetached(WidgetManager* manager);
    // The widget's own logic step; the base counts it.
    virtual void Update();
    virtual void UpdateTree(WidgetFlagState& state);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateTreeFraction(WidgetFlagState& state, float fraction);
    // The widget's own drawing in its own coordinates.
    virtual void Draw(Graphics& g);
    virtual void DrawTree(WidgetFlagState& state, Graphics& g);
    virtual void BroadcastDisplayChange();
    virtual void OnDisplayChange();

    // Keeps the list sorted by z-order, searching from the start position.
    void InsertByZOrder(ChildList::iterator start, Widget* widget);
    // The topmost mouse-visible widget under (x, y) (this container's coordinates).
    [[nodiscard]] WidgetHit FindWidgetAtRecursive(std::int32_t x, std::int32_t y, std::int32_t flags);

private:
    enum class Reorder { kTop, kBottom, kBehind, kInFront };

    // Takes the child out of the list, moving the update walk on when it stood on it.
    void TakeOutChild(ChildList::iterator position);
    void ReorderChild(Widget* widget, Widget* reference, Reorder kind);
    [[nodiscard]] ChildList::iterator FindChild(const Widget* widget);
    bool IsBehindWalk(const Widget* a, const Widget* b, bool& decided) const;
};

} // namespace Orvel
