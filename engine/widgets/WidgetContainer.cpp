/*
 * Keeps a container's children in z-order and walks them to update, draw, hit-test and invalidate.
 * The list runs from back to front: drawing and updating go forward, hit testing goes backward so
 * the front widget answers first. Redraw requests climb from child to parent, and only the
 * container without a parent works out which of its children overlap. The update walks keep their
 * position in a member that TakeOutChild can move, so a child may be removed during its own
 * update. Children are plain pointers: RemoveAllChildren deletes them when asked, the destructor
 * does not.
 */
#include "engine/widgets/WidgetContainer.h"

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

#include <algorithm>

namespace Orvel {

namespace {

// Applies the container's masks to both words of a walk and puts them back on return;
// the at-or-above-modal flag is left as the walk set it.
class FlagWordsScope {
public:
    // Both words are changed at once, so a walk that sets the at-or-above-modal flag deeper down
    // finds either word already adjusted by this container.
    FlagWordsScope(WidgetFlagState& state, const WidgetFlagsMod& masks)
        : mState(state), mAbove(state.mAboveModalFlags), mBelow(state.mBelowModalFlags) {
        state.mAboveModalFlags = masks.Apply(state.mAboveModalFlags);
        state.mBelowModalFlags = masks.Apply(state.mBelowModalFlags);
    }
    FlagWordsScope(const FlagWordsScope&) = delete;
    FlagWordsScope& operator=(const FlagWordsScope&) = delete;
    ~FlagWordsScope() {
        mState.mAboveModalFlags = mAbove;
        mState.mBelowModalFlags = mBelow;
    }

private:
    WidgetFlagState& mState;
    std::int32_t mAbove;
    std::int32_t mBelow;
};

} // namespace

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetBounds() const {
    return Rect(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::OverlapsWidget(const WidgetContainer& other) const {
    return GetBounds().Overlaps(other.GetBounds());
}

WidgetContainer::ChildList::iterator WidgetContainer::FindChild(const Widget* widget) {
    return std::find(mChildren.begin(), mChildren.end(), widget);
}

bool WidgetContainer::ContainsChild(const Widget* widget) const {
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

void WidgetContainer::AddChild(Widget* widget) {
    if (widget == nullptr || ContainsChild(widget)) {
        return;
    }
    InsertByZOrder(mChildren.end(), widget);
    widget->mManager = mManager;
    widget->mParent = this;
    if (mManager != nullptr) {
        widget->OnAttached(mManager);
        widget->InvalidateArea();
        mManager->RefreshMouseOver();
    }
    Invalidate();
}

void WidgetContainer::TakeOutChild(ChildList::iterator position) {
    // The update walk may be standing on this child, and erasing it would leave that position
    // invalid. If B in A, B, C removes itself while updating, the position moves to C and the flag
    // stops the walk from stepping again, so C is not skipped.
    if (position == mUpdatePosition) {
        ++mUpdatePosition;
        mUpdatePositionAdvanced = true;
    }
    mChildren.erase(position);
}

void WidgetContainer::RemoveChild(Widget* widget) {
    auto position = FindChild(widget);
    if (position == mChildren.end()) {
        return;
    }
    // What the widget covered is drawn again without it.
    if (widget->mVisible && mManager != nullptr) {
        const Rect covered(widget->mX, widget->mY, widget->mWidth, widget->mHeight);
        // Directly under the manager the rectangle is already in its coordinates, and
        // InvalidatePart would mark the whole manager; elsewhere InvalidatePart converts it.
        if (mManager == this) {
            mManager->AddChangedPart(covered);
        } else {
            InvalidatePart(covered);
        }
    }
    widget->DetachFromManager();
    // Cleared only now, because detaching sends its redraw request through the parent.
    widget->mParent = nullptr;
    // Detaching may have reordered the list (a dialog's buttons leave with it).
    position = FindChild(widget);
    if (position != mChildren.end()) {
        TakeOutChild(position);
    }
}

void WidgetContainer::ClearWidgetReferences(Widget* widget) {
    (void)widget;
}

// Takes the front child until none is left. Without recursive, grandchildren stay attached to
// their parent and are not deleted, even when that parent is.
void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive) {
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveChild(child);
        if (recursive) {
            child->RemoveAllChildren(deleteChildren, recursive);
        }
        if (deleteChildren) {
            delete child;
        }
    }
}

void WidgetContainer::SetKeyboardFocus(Widget* widget) {
    (void)widget;
}

// Walks the tree in drawing order, a parent before its children, and the widget met first is the
// one behind. A parent is thus behind its descendants, and a widget compared with itself gives
// true; decided stops the outer loops once an answer is known.
bool WidgetContainer::IsBehindWalk(const Widget* a, const Widget* b, bool& decided) const {
    for (const Widget* child : mChildren) {
        if (child == a) {
            decided = true;
            return true;
        }
        if (child == b) {
            decided = true;
            return false;
        }
        const bool result = child->IsBehindWalk(a, b, decided);
        if (decided) {
            return result;
        }
    }
    return false;
}

bool WidgetContainer::IsBehind(const Widget* a, const Widget* b) const {
    bool decided = false;
    return IsBehindWalk(a, b, decided);
}

void WidgetContainer::InvalidateAll() {
    Invalidate();
    for (Widget* child : mChildren) {
        // Marked first, so the child's own Invalidate stops at once in InvalidateChild instead of
        // climbing to the root again.
        child->mDirty = true;
        child->InvalidateAll();
    }
}

void WidgetContainer::ReorderChild(Widget* widget, Widget* reference, Reorder kind) {
    const auto position = FindChild(widget);
    if (position == mChildren.end()) {
        return;
    }
    // Out of the list before the reference is looked up, so a widget given as its own reference is
    // not found and, like an unknown one, leaves the start at the end.
    TakeOutChild(position);
    ChildList::iterator start = mChildren.end();
    switch (kind) {
        case Reorder::kTop:
            break;
        case Reorder::kBottom:
            start = mChildren.begin();
            break;
        case Reorder::kBehind:
            start = FindChild(reference);
            break;
        case Reorder::kInFront:
            start = FindChild(reference);
            if (start != mChildren.end()) {
                ++start;
            }
            break;
    }
    InsertByZOrder(start, widget);
    widget->OnOrderChanged();
}

void WidgetContainer::RaiseToTop(Widget* widget) {
    ReorderChild(widget, nullptr, Reorder::kTop);
}
void WidgetContainer::LowerToBottom(Widget* widget) {
    ReorderChild(widget, nullptr, Reorder::kBottom);
}
void WidgetContainer::PlaceBehind(Widget* widget, Widget* reference) {
    ReorderChild(widget, reference, Reorder::kBehind);
}
void WidgetContainer::PlaceInFrontOf(Widget* widget, Widget* reference) {
    ReorderChild(widget, reference, Reorder::kInFront);
}

// Keeps the list sorted by z-order; start only decides the place among equals. With values 0, 0,
// 5, a new 0 started at the end steps back over the 5 and lands after both zeros, while started at
// the front it lands before them. A 3 ends up just before the 5 from either start.
void WidgetContainer::InsertByZOrder(ChildList::iterator start, Widget* widget) {
    const std::int32_t z = widget->mZOrder;
    auto p = start;
    // Forward past smaller values; an equal value or the first position takes it at once.
    for (; p != mChildren.end(); ++p) {
        const std::int32_t e = (*p)->mZOrder;
        if (e < z) {
            continue;
        }
        if (p == mChildren.begin() || e == z) {
            mChildren.insert(p, widget);
            return;
        }
        break;
    }
    // Backward to the last child whose value does not exceed it.
    while (p != mChildren.begin()) {
        --p;
        if ((*p)->mZOrder <= z) {
            mChildren.insert(std::next(p), widget);
            return;
        }
    }
    mChildren.push_front(widget);
}

IntPoint WidgetContainer::GetScreenPosition() const {
    if (mParent == nullptr) {
        return IntPoint{mX, mY};
    }
    const IntPoint parent = mParent->GetScreenPosition();
    return IntPoint{parent.mX + mX, parent.mY + mY};
}

void WidgetContainer::Invalidate() {
    if (mParent != nullptr) {
        mParent->InvalidateChild(static_cast<Widget*>(this));
    } else {
        mDirty = true;
    }
}

void WidgetContainer::InvalidatePart(const Rect& area) {
    if (mDirty) {
        return;
    }
    if (mManager == nullptr || mManager == this) {
        Invalidate();
        return;
    }
    // Moves the area into the manager's coordinates and cuts it to this container. At (100, 50)
    // with size 80 by 40, an area (70, 10, 20, 10) becomes (170, 60, 10, 10), since the container
    // ends at 180.
    const IntPoint at = GetScreenPosition();
    const IntPoint root = mManager->GetScreenPosition();
    const Rect bounds(at.mX - root.mX, at.mY - root.mY, mWidth, mHeight);
    mManager->AddChangedPart(
        Rect(bounds.mX + area.mX, bounds.mY + area.mY, area.mWidth, area.mHeight).Intersection(bounds));
}

void WidgetContainer::InvalidateArea() {
    if (mParent != nullptr) {
        mParent->InvalidateChildArea(static_cast<Widget*>(this));
    } else {
        mDirty = true;
    }
}

void WidgetContainer::InvalidateChild(Widget* child) {
    if (child->mDirty) {
        return;
    }
    Invalidate();
    child->mDirty = true;
    if (mParent != nullptr) {
        return;
    }
    // What lies under a translucent child shows through, so the widgets below need redrawing as
    // well as those above.
    if (child->mTranslucent) {
        InvalidateChildArea(child);
        return;
    }
    auto position = FindChild(child);
    if (position == mChildren.end()) {
        return;
    }
    // Later children are painted over this one and would be wiped by its redraw; each is marked
    // through this method, so those over them follow.
    for (++position; position != mChildren.end(); ++position) {
        Widget* above = *position;
        if (above->mVisible && above->OverlapsWidget(*child)) {
            InvalidateChild(above);
        }
    }
}

void WidgetContainer::InvalidateChildArea(Widget* child) {
    InvalidateArea();
    child->mDirty = true;
    if (mParent != nullptr) {
        return;
    }
    const auto childPosition = FindChild(child);
    if (childPosition == mChildren.end()) {
        return;
    }
    // Parts outside the container do not show, so they must not keep a widget below from counting
    // as a full cover.
    const Rect area = child->GetBounds().Intersection(Rect(0, 0, mWidth, mHeight));
    for (auto below = childPosition; below != mChildren.begin();) {
        --below;
        Widget* w = *below;
        if (!w->mVisible) {
            continue;
        }
        // An opaque widget holding both opposite corners covers the whole area, so nothing further
        // below shows and the search stops. The -1 is there because ContainsPoint leaves out the
        // far edges.
        if (w->IsOpaque() && w->ContainsPoint(area.mX, area.mY) &&
            w->ContainsPoint(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            w->Invalidate();
            break;
        }
        if (w->OverlapsWidget(*child)) {
            InvalidateChild(w);
        }
    }
    for (auto above = childPosition; above != mChildren.end(); ++above) {
        Widget* w = *above;
        if (w->mVisible && w->OverlapsWidget(*child)) {
            InvalidateChild(w);
        }
    }
}

void WidgetContainer::OnAttached(WidgetManager* manager) {
    for (Widget* child : mChildren) {
        child->mManager = manager;
        child->OnAttached(manager);
        Invalidate();
    }
}

void WidgetContainer::OnDetached(WidgetManager* manager) {
    for (Widget* child : mChildren) {
        manager->ClearWidgetReferences(child);
        child->OnDetached(manager);
        child->mManager = nullptr;
    }
    if (manager->mPopupWidget == this) {
        manager->mPopupWidget = nullptr;
    }
}

void WidgetContainer::Update() {
    ++mUpdateCount;
}

void WidgetContainer::UpdateTree(WidgetFlagState& state) {
    const FlagWordsScope scope(state, mFlagMasks);
    const std::int32_t flags = state.Current();
    if ((flags & kWidgetInvalidateEveryUpdate) != 0) {
        Invalidate();
    }
    if (mManager == nullptr) {
        return;
    }
    // Runs Update at most once per count of the manager, even if a nested walk reaches this
    // container again before the count moves on.
    if ((flags & kWidgetUpdate) != 0 && mLastUpdateNumber != mManager->mUpdateCount) {
        mLastUpdateNumber = mManager->mUpdateCount;
        Update();
    }
    mUpdatePosition = mChildren.begin();
    while (mUpdatePosition != mChildren.end()) {
        mUpdatePositionAdvanced = false;
        Widget* child = *mUpdatePosition;
        // Set before the child is entered, so the modal base itself counts as at the modal level,
        // and left set for the siblings in front of it.
        if (mManager != nullptr && child == mManager->mModalBase) {
            state.mAtOrAboveModal = true;
        }
        child->UpdateTree(state);
        if (!mUpdatePositionAdvanced) {
            ++mUpdatePosition;
        }
    }
    // A walk of this container that ran nested inside a child's update (a modal loop)
    // has left the position at the end; the outer walk must not step past it.
    mUpdatePositionAdvanced = true;
}

void WidgetContainer::UpdateFraction(float fraction) {
    (void)fraction;
}

// The same walk as UpdateTree over the same position member, but without the once-per-count guard,
// so UpdateFraction can run on each pass.
void WidgetContainer::UpdateTreeFraction(WidgetFlagState& state, float fraction) {
    const FlagWordsScope scope(state, mFlagMasks);
    if ((state.Current() & kWidgetUpdate) != 0) {
        UpdateFraction(fraction);
    }
    mUpdatePosition = mChildren.begin();
    while (mUpdatePosition != mChildren.end()) {
        mUpdatePositionAdvanced = false;
        Widget* child = *mUpdatePosition;
        if (mManager != nullptr && child == mManager->mModalBase) {
            state.mAtOrAboveModal = true;
        }
        child->UpdateTreeFraction(state, fraction);
        if (!mUpdatePositionAdvanced) {
            ++mUpdatePosition;
        }
    }
    mUpdatePositionAdvanced = true;
}

void WidgetContainer::Draw(Graphics& g) {
    (void)g;
}

void WidgetContainer::DrawTree(WidgetFlagState& state, Graphics& g) {
    // Deferred drawing that waits at a lower priority than this container's has to go first, or it
    // would be painted over the container.
    if (mManager != nullptr && mDrawPriority > mManager->mLowestPendingPriority) {
        mManager->DrawDeferredWidgets(mDrawPriority);
    }
    const FlagWordsScope scope(state, mFlagMasks);
    const std::int32_t flags = state.Current();
    if (mClipAllowed && (flags & kWidgetClip) != 0) {
        g.SetClipRect(0, 0, mWidth, mHeight);
    }
    // A container without children draws straight onto the graphics it was given; with children
    // the state is pushed and popped, so what Draw sets there does not carry over into them.
    if (mChildren.empty()) {
        if ((flags & kWidgetDraw) != 0) {
            Draw(g);
        }
        return;
    }
    if ((flags & kWidgetDraw) != 0) {
        g.PushState();
        Draw(g);
        g.PopState();
    }
    for (Widget* child : mChildren) {
        if (!child->mVisible) {
            continue;
        }
        if (mManager != nullptr && child == mManager->mModalBase) {
            state.mAtOrAboveModal = true;
        }
        Graphics copy(g);
        copy.Translate(child->mX, child->mY);
        child->DrawTree(state, copy);
        child->mDirty = false;
    }
}

void WidgetContainer::BroadcastDisplayChange() {
    OnDisplayChange();
    for (Widget* child : mChildren) {
        child->BroadcastDisplayChange();
    }
}

void WidgetContainer::OnDisplayChange() {}

WidgetHit WidgetContainer::FindWidgetAtRecursive(std::int32_t x, std::int32_t y, std::int32_t flags) {
    flags = mFlagMasks.Apply(flags);
    bool passedModalBase = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        std::int32_t childFlags = child->mFlagMasks.Apply(flags);
        // Siblings behind the modal base get the manager's below-modal masks, which can take the
        // mouse flag from them. passedModalBase is set after the base was tested, so the base
        // itself is not masked.
        if (passedModalBase && mManager != nullptr) {
            childFlags = mManager->mBelowModalMasks.Apply(childFlags);
        }
        if ((childFlags & kWidgetMouse) != 0 && child->mVisible) {
            // The child's own children are asked first, and without a bounds test, so they can be
            // hit even where they stick out of it or when it is not mouse-visible itself.
            const WidgetHit inside = child->FindWidgetAtRecursive(x - child->mX, y - child->mY, childFlags);
            if (inside.Found()) {
                return inside;
            }
            const Rect inner = child->GetInnerBounds();
            if (child->mMouseVisible && x >= inner.mX && x < inner.mX + inner.mWidth && y >= inner.mY &&
                y < inner.mY + inner.mHeight && child->IsHitAt(x - child->mX, y - child->mY)) {
                return WidgetHit{child, x - child->mX, y - child->mY};
            }
        }
        if (mManager != nullptr && child == mManager->mModalBase) {
            passedModalBase = true;
        }
    }
    return WidgetHit{};
}

} // namespace Orvel
