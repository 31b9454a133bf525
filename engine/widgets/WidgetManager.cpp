/*
 * Routes pointer, key and character input to the widgets below it, and runs the update and draw
 * passes over that tree as its root. Pointer input goes through a hit test to the widget under the
 * pointer, or to the held widget while buttons are captured; keys go to the focus widget. A modal
 * base splits the tree into two sets of flags, which BuildFlagState hands to the walks, and a
 * stack restores the earlier base, masks and focus. Drawing takes either the dirty direct children
 * or the collected changed parts, and deferred layers follow in priority order.
 */
#include "engine/widgets/WidgetManager.h"

#include "engine/display/DDImage.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetHost.h"

#include <algorithm>

namespace Orvel {

namespace {

// One lock of a surface screen image for the whole draw pass, so that the pass's draws go
// straight to the surface; released only when it was taken.
class SurfaceLockForPass {
public:
    // An image that is null, or whose lock could not be taken, is stored as null, so the
    // destructor releases nothing.
    explicit SurfaceLockForPass(DDImage* image)
        : mImage(image != nullptr && image->AcquireSurfaceLock() ? image : nullptr) {}
    // A copy would release the same single lock a second time.
    SurfaceLockForPass(const SurfaceLockForPass&) = delete;
    SurfaceLockForPass& operator=(const SurfaceLockForPass&) = delete;
    ~SurfaceLockForPass() {
        if (mImage != nullptr) {
            mImage->ReleaseSurfaceLock();
        }
    }

private:
    DDImage* const mImage;
};

// Negative codes map to the right button, 3 to the middle one and everything else to the left, so
// 1 and 2 both count as left. SendButtonReleases turns the bits back into the codes 1, -1 and 3,
// so the two mappings must stay in step.
std::int32_t CaptureBitFor(std::int32_t clickCode) {
    if (clickCode < 0) {
        return WidgetManager::kCaptureRight;
    }
    if (clickCode == 3) {
        return WidgetManager::kCaptureMiddle;
    }
    return WidgetManager::kCaptureLeft;
}

} // namespace

WidgetManager::WidgetManager(WidgetHost& host) : mHost(host) {
    mManager = this;
}

WidgetManager::~WidgetManager() {
    // The owners remove their widgets; what is left is only unlinked.
    for (Widget* child : mChildren) {
        child->mParent = nullptr;
        child->mManager = nullptr;
    }
}

bool WidgetManager::IsKeyDown(std::int32_t key) const {
    // The range check must come first, as it guards the table index; a code outside the table
    // reads as not pressed.
    return key >= 0 && key < kKeyTableSize && mKeyDown[static_cast<std::size_t>(key)];
}

std::int32_t WidgetManager::GetCurrentWidgetFlags() const {
    return mActive ? mDefaultFlags : mInactiveMasks.Apply(mDefaultFlags);
}

// The modal masks are applied on top of the flags already reduced for an inactive application.
// With flags 61 and a remove mask of 16, widgets below the base get 45. A walk starts below the
// base when there is one and switches on reaching it; without a base it counts as above from the
// start.
WidgetFlagState WidgetManager::BuildFlagState() const {
    WidgetFlagState state;
    state.mAboveModalFlags = GetCurrentWidgetFlags();
    state.mBelowModalFlags = mBelowModalMasks.Apply(state.mAboveModalFlags);
    state.mAtOrAboveModal = mModalBase == nullptr;
    return state;
}

WidgetHit WidgetManager::FindAnyWidgetAt(std::int32_t x, std::int32_t y) {
    return FindWidgetAtRecursive(x, y, GetCurrentWidgetFlags());
}

WidgetHit WidgetManager::FindWidgetAt(std::int32_t x, std::int32_t y) {
    const WidgetHit hit = FindAnyWidgetAt(x, y);
    // A disabled widget still blocks what lies under it: the result is empty rather than the next
    // widget down.
    if (hit.Found() && hit.mWidget->mDisabled) {
        return WidgetHit{};
    }
    return hit;
}

void WidgetManager::SetKeyboardFocus(Widget* widget) {
    if (widget == mFocusWidget) {
        return;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnFocusLost();
    }
    // Null, or a widget that does not belong to this manager, leaves the focus empty. While the
    // application is inactive the widget is only recorded, and OnAppActivated tells it of the
    // focus later.
    if (widget != nullptr && widget->mManager == this) {
        mFocusWidget = widget;
        if (mActive) {
            widget->OnFocusGained();
        }
    } else {
        mFocusWidget = nullptr;
    }
}

// The over, held and focus pointers are dropped before the matching callback runs, so a handler
// that calls back into the manager no longer finds the widget there. A held widget gets its button
// releases first, so that it is not left pressed.
void WidgetManager::ClearWidgetReferences(Widget* widget) {
    if (widget == nullptr) {
        return;
    }
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == mLastDownWidget) {
        mLastDownWidget = nullptr;
        SendButtonReleases(widget, mCaptureMask);
        mCaptureMask = 0;
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->OnFocusLost();
    }
    if (widget == mModalBase) {
        mModalBase = nullptr;
    }
}

void WidgetManager::EnterWidget(Widget* widget) {
    widget->mIsOver = true;
    widget->OnMouseEnter();
    if (widget->mWantsHandCursor) {
        widget->ShowHandCursor(true);
    }
}

void WidgetManager::LeaveWidget(Widget* widget) {
    widget->mIsOver = false;
    widget->OnMouseLeave();
    if (widget->mWantsHandCursor) {
        widget->ShowHandCursor(false);
    }
}

// Sends one release for each button in the mask, in the order left, right, middle, at the last
// known pointer position. A mask of left and middle gives two calls, with codes 1 and 3.
void WidgetManager::SendButtonReleases(Widget* widget, std::int32_t mask) {
    static constexpr std::int32_t kButtons[][2] = {{kCaptureLeft, 1}, {kCaptureRight, -1}, {kCaptureMiddle, 3}};
    for (const auto& [bit, code] : kButtons) {
        if ((mask & bit) != 0) {
            widget->mIsDown = false;
            widget->OnMouseUpCode(mLastPointerX - widget->mX, mLastPointerY - widget->mY, code);
        }
    }
}

void WidgetManager::ReleaseHeldButtons() {
    if (mLastDownWidget != nullptr && mCaptureMask != 0) {
        Widget* widget = mLastDownWidget;
        const std::int32_t mask = mCaptureMask;
        // Capture is cleared before the callbacks, so a release handler that ends up here again
        // finds nothing held and sends no second release.
        mCaptureMask = 0;
        mLastDownWidget = nullptr;
        SendButtonReleases(widget, mask);
    }
}

void WidgetManager::DismissPopup() {
    if (mPopupWidget != nullptr) {
        Widget* popup = mPopupWidget;
        // Cleared before the removal, so a nested call does not remove the popup twice. The popup
        // is only detached; deleting it stays with its owner.
        mPopupWidget = nullptr;
        RemoveChild(popup);
    }
}

void WidgetManager::SetInputScaling(const Rect& destination, const Rect& source) {
    mDestRect = destination;
    mSourceRect = source;
    // The root spans the destination plus the same margin on both sides: a destination at x 160
    // with width 1600 gives a width of 1920.
    mWidth = destination.mWidth + 2 * destination.mX;
    mHeight = destination.mHeight + 2 * destination.mY;
}

IntPoint WidgetManager::ScaleMousePoint(std::int32_t x, std::int32_t y) const {
    if (mSourceRect.mWidth == 0 || mSourceRect.mHeight == 0) {
        return IntPoint{x, y};
    }
    // Multiplying before dividing keeps the precision. With a source 800 wide at 0 and a
    // destination 1600 wide at 160, x 401 becomes 401 * 1600 / 800 + 160 = 962.
    return IntPoint{(x - mSourceRect.mX) * mDestRect.mWidth / mSourceRect.mWidth + mDestRect.mX,
                    (y - mSourceRect.mY) * mDestRect.mHeight / mSourceRect.mHeight + mDestRect.mY};
}

IntPoint WidgetManager::WindowPointOf(std::int32_t x, std::int32_t y) const {
    if (mDestRect.mWidth == 0 || mDestRect.mHeight == 0) {
        return IntPoint{x, y};
    }
    // Rounded up, so the truncating scale back lands on the point itself.
    const auto up = [](std::int64_t numerator, std::int64_t denominator) {
        // Division truncates toward zero, which already rounds a negative value up, so only a
        // positive remainder adds one. With a source 1000 wide, a destination 800 wide and both at
        // 0, x 3 gives 3.75 and so 4, which ScaleMousePoint turns back into 3; rounding down would
        // have given 2.
        const std::int64_t quotient = numerator / denominator;
        return static_cast<std::int32_t>(quotient * denominator < numerator ? quotient + 1 : quotient);
    };
    return IntPoint{up(std::int64_t{x - mDestRect.mX} * mSourceRect.mWidth, mDestRect.mWidth) + mSourceRect.mX,
                    up(std::int64_t{y - mDestRect.mY} * mSourceRect.mHeight, mDestRect.mHeight) + mSourceRect.mY};
}

bool WidgetManager::HandleMousePosition(std::int32_t x, std::int32_t y) {
    if (mCaptureMask != 0) {
        HandleMouseDrag(x, y);
    } else {
        mPointerInside = true;
        HandleMouseMove(x, y);
    }
    return true;
}

// The hit test runs before the old widget is told it was left, and mOverWidget is null during that
// callback. An unmoved pointer over the same widget sends nothing, so this may be called again
// just to refresh; a newly entered widget gets a move even if the pointer stood still.
void WidgetManager::HandleMouseMove(std::int32_t x, std::int32_t y) {
    const std::int32_t oldX = mLastPointerX;
    const std::int32_t oldY = mLastPointerY;
    mLastPointerX = x;
    mLastPointerY = y;
    const WidgetHit hit = FindWidgetAt(x, y);
    if (hit.mWidget == mOverWidget) {
        if ((oldX != x || oldY != y) && hit.Found()) {
            hit.mWidget->OnMouseMove(hit.mX, hit.mY);
        }
        return;
    }
    if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    mOverWidget = hit.mWidget;
    if (hit.Found()) {
        EnterWidget(hit.mWidget);
        hit.mWidget->OnMouseMove(hit.mX, hit.mY);
    }
}

// Brings the hover state up to date at the last pointer position. While a widget is held this can
// only end the hover, and HandleMouseDrag starts it again; once the pointer has left, nothing is
// entered.
void WidgetManager::RefreshMouseOver() {
    if (mLastDownWidget != nullptr) {
        if (mOverWidget != nullptr && FindWidgetAt(mLastPointerX, mLastPointerY).mWidget != mLastDownWidget) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(old);
        }
        return;
    }
    if (mPointerInside) {
        HandleMouseMove(mLastPointerX, mLastPointerY);
    }
}

bool WidgetManager::HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    // Updates the hover widget and the last pointer position, which later releases rely on, before
    // the press is handled.
    HandleMouseMove(x, y);
    if (mPopupWidget != nullptr && !mPopupWidget->ContainsPoint(x, y)) {
        DismissPopup();
    }
    // A further button pressed during a hold goes to the widget already held, wherever the pointer
    // is. Otherwise the hit test runs after the popup was dismissed, so the press can reach what
    // lay under it.
    Widget* target = mLastDownWidget;
    IntPoint point{0, 0};
    if (target != nullptr) {
        point = IntPoint{x - target->mX, y - target->mY};
    } else {
        const WidgetHit hit = FindWidgetAt(x, y);
        target = hit.mWidget;
        point = IntPoint{hit.mX, hit.mY};
    }
    // The bit is set even when no widget was hit, so HandleMousePosition treats later moves as
    // drags until the button goes up. Capture is recorded before the callbacks, so a handler can
    // already let go of it through ReleaseHeldButtons.
    mCaptureMask |= CaptureBitFor(clickCode);
    mLastDownWidget = target;
    if (target != nullptr) {
        if (target->AcceptsFocus()) {
            SetKeyboardFocus(target);
        }
        target->mIsDown = true;
        target->OnMouseDownCode(point.mX, point.mY, clickCode);
    }
    return true;
}

bool WidgetManager::HandleMouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    const std::int32_t bit = CaptureBitFor(clickCode);
    Widget* widget = mLastDownWidget;
    if (widget != nullptr && (mCaptureMask & bit) != 0) {
        mCaptureMask &= ~bit;
        // The widget stays held until its last button goes up: with left and right down, releasing
        // left keeps it for the right one.
        if (mCaptureMask == 0) {
            mLastDownWidget = nullptr;
        }
        widget->mIsDown = false;
        widget->OnMouseUpCode(x - widget->mX, y - widget->mY, clickCode);
    } else {
        // The press hit no widget, or the hold was already ended elsewhere, so no widget is told.
        mCaptureMask &= ~bit;
    }
    // A drag lets only the held widget be hovered, so the widget now under the pointer has to be
    // looked up again.
    HandleMouseMove(x, y);
    return true;
}

// The held widget gets the drag wherever the pointer is, so its coordinates may be negative or
// beyond its size. Hover follows that widget alone: it is left when the pointer moves off it and
// entered again on return, and other widgets are not entered.
void WidgetManager::HandleMouseDrag(std::int32_t x, std::int32_t y) {
    mPointerInside = true;
    mLastPointerX = x;
    mLastPointerY = y;
    if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    Widget* widget = mLastDownWidget;
    if (widget == nullptr) {
        return;
    }
    const IntPoint screen = widget->GetScreenPosition();
    widget->OnMouseDrag(x - screen.mX, y - screen.mY);
    // The drag handler may have let go of the widget.
    if (mLastDownWidget != widget) {
        return;
    }
    const WidgetHit hit = FindWidgetAt(x, y);
    if (hit.mWidget == widget) {
        if (mOverWidget == nullptr) {
            mOverWidget = widget;
            EnterWidget(widget);
        }
    } else if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
}

bool WidgetManager::HandleMouseExit() {
    // Keeps RefreshMouseOver from entering a widget at the old position. A held widget stays held.
    mPointerInside = false;
    if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    return true;
}

void WidgetManager::HandleMouseWheel(std::int32_t delta) {
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnMouseWheel(delta);
    }
}

bool WidgetManager::HandleKeyDown(std::int32_t key) {
    if (key >= 0 && key < kKeyTableSize) {
        // Recorded before the widget is told, so a handler that asks IsKeyDown sees the new state.
        // Codes outside the table are still delivered, just not tracked.
        mKeyDown[static_cast<std::size_t>(key)] = true;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnKeyDown(key);
    }
    return true;
}

bool WidgetManager::HandleKeyUp(std::int32_t key) {
    if (key >= 0 && key < kKeyTableSize) {
        mKeyDown[static_cast<std::size_t>(key)] = false;
    }
    // HandleChar gives the Ctrl+Tab character to mCtrlTabWidget alone, so the focus widget does
    // not get the matching release of Tab either.
    if (key == kKeyTab && IsKeyDown(kKeyControl)) {
        return true;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnKeyUp(key);
    }
    return true;
}

bool WidgetManager::HandleChar(char16_t ch) {
    if (ch == kKeyTab && IsKeyDown(kKeyControl)) {
        if (mCtrlTabWidget != nullptr) {
            mCtrlTabWidget->OnChar(ch);
        }
        return true;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnChar(ch);
    }
    return true;
}

void WidgetManager::OnAppActivated() {
    if (mActive) {
        return;
    }
    mActive = true;
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnFocusGained();
    }
}

void WidgetManager::OnAppDeactivated() {
    if (!mActive) {
        return;
    }
    // Keys still down are released while the focus widget is still active, before it hears of the
    // focus loss. mFocusWidget itself is kept, so OnAppActivated can give the focus back.
    for (std::int32_t key = 0; key < kKeyTableSize; ++key) {
        if (mKeyDown[static_cast<std::size_t>(key)]) {
            HandleKeyUp(key);
        }
    }
    mActive = false;
    if (mFocusWidget != nullptr) {
        mFocusWidget->OnFocusLost();
    }
}

// Widgets behind the new base lose only what the masks take away: the mouse flag ends hover and
// held buttons, the focus flag ends the focus. A remove mask of 48 does both, while 16 leaves the
// focus where it is.
void WidgetManager::SetModalBase(Widget* widget, const WidgetFlagsMod& masks) {
    mModalBase = widget;
    mBelowModalMasks = masks;
    const bool removesMouse = (masks.mRemoveFlags & kWidgetMouse) != 0;
    const bool removesFocus = (masks.mRemoveFlags & kWidgetFocus) != 0;
    if (mOverWidget != nullptr && removesMouse && IsBehind(mOverWidget, mModalBase)) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    if (mLastDownWidget != nullptr && removesMouse && IsBehind(mLastDownWidget, mModalBase)) {
        Widget* held = mLastDownWidget;
        const std::int32_t mask = mCaptureMask;
        mCaptureMask = 0;
        mLastDownWidget = nullptr;
        SendButtonReleases(held, mask);
    }
    if (mFocusWidget != nullptr && removesFocus && IsBehind(mFocusWidget, mModalBase)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->OnFocusLost();
    }
}

void WidgetManager::PushModalBase(Widget* widget, const WidgetFlagsMod& masks) {
    // The entry must be saved first, because SetModalBase overwrites the base and masks and may
    // drop the focus.
    mModalStack.push_back(ModalEntry{widget, mModalBase, mFocusWidget, mBelowModalMasks});
    SetModalBase(widget, masks);
}

void WidgetManager::PushModalBaseDefault(Widget* widget) {
    PushModalBase(widget, mDefaultModalMasks);
}

// Does nothing unless the widget is on top of the stack. Unwinding goes on past entries that were
// pushed while no base was set: push A, let ClearWidgetReferences drop A as the base, push B, and
// popping B finds no previous base and removes the entry of A as well.
void WidgetManager::PopModalBase(Widget* widget) {
    bool first = true;
    while (!mModalStack.empty()) {
        const ModalEntry entry = mModalStack.back();
        if (first && entry.mWidget != widget) {
            return;
        }
        first = false;
        const bool last = entry.mPreviousModalBase != nullptr || mModalStack.size() == 1;
        SetModalBase(entry.mPreviousModalBase, entry.mPreviousBelowModalMasks);
        // The earlier focus comes back only if nothing holds the focus now.
        if (mFocusWidget == nullptr) {
            mFocusWidget = entry.mPreviousFocus;
            if (mFocusWidget != nullptr) {
                mFocusWidget->OnFocusGained();
            }
        }
        mModalStack.pop_back();
        if (last) {
            return;
        }
    }
}

bool WidgetManager::UpdateWidgets() {
    WidgetFlagState state = BuildFlagState();
    ++mUpdateCount;
    mLastUpdateNumber = mUpdateCount;
    UpdateTree(state);
    // The root's dirty flag after the walk, so dirt set before this update counts too.
    return mDirty;
}

bool WidgetManager::UpdateWidgetsFraction(float fraction) {
    WidgetFlagState state = BuildFlagState();
    UpdateTreeFraction(state, fraction);
    return mDirty;
}

namespace {

std::int64_t Area(const Rect& r) {
    // Widened first, as a product of two 32-bit sizes can overflow 32 bits.
    return std::int64_t{r.mWidth} * r.mHeight;
}

} // namespace

void WidgetManager::AddChangedPart(const Rect& part) {
    if (part.mWidth <= 0 || part.mHeight <= 0) {
        return;
    }
    // Parts far apart are drawn on their own; one that overlaps another, or costs little more
    // joined with it, joins it.
    Rect joined = part;
    for (auto it = mChangedParts.begin(); it != mChangedParts.end();) {
        const Rect both = it->Union(joined);
        // Joining is accepted up to a quarter more area than the two have apart. Two 100 by 100
        // parts at x 0 and 110 join, as 21000 is within 25000; at x 0 and 200 the union is 30000
        // and they stay apart. The joined part grows during the loop, so later entries are
        // compared with the larger one.
        if (it->Overlaps(joined) || Area(both) <= (Area(*it) + Area(joined)) * 5 / 4) {
            joined = both;
            it = mChangedParts.erase(it);
        } else {
            ++it;
        }
    }
    mChangedParts.push_back(joined);
    // Past the limit, everything collapses into one bounding part, which bounds the number of draw
    // passes.
    if (mChangedParts.size() > kMaxChangedParts) {
        Rect all = mChangedParts.front();
        for (const Rect& r : mChangedParts) {
            all = all.Union(r);
        }
        mChangedParts.assign(1, all);
    }
}

bool WidgetManager::DrawWidgetsIn(WidgetFlagState state, Graphics& g, const std::optional<Rect>& part) {
    // Reads the optional directly, so it may be called only when a part was given.
    const auto overlaps = [&part](const Widget* w) {
        return w->mVisible && Rect(w->mX, w->mY, w->mWidth, w->mHeight).Overlaps(*part);
    };
    mDeferredEntries.clear();
    mLowestPendingPriority = kNoPriority;
    mCurrentGraphics = &g;
    Graphics shifted(g);
    shifted.Translate(-mDestRect.mX, -mDestRect.mY);
    const bool use3D = mHost.Is3DModeOn();
    bool drawn = false;
    for (Widget* child : mChildren) {
        // Checked before the skip below, so a modal base that is not drawn itself still switches
        // the flags for the children after it.
        if (child == mModalBase) {
            state.mAtOrAboveModal = true;
        }
        // Drawing only a part, every widget in it is drawn again, in order, within it.
        const bool wanted = part ? overlaps(child) : child->mDirty && child->mVisible;
        if (!wanted) {
            continue;
        }
        Graphics copy(shifted);
        copy.SetFastStretch(!use3D);
        copy.SetLinearBlend(use3D);
        copy.Translate(child->mX, child->mY);
        child->DrawTree(state, copy);
        child->mDirty = false;
        drawn = true;
    }
    // Draws what is still deferred while g is valid; mCurrentGraphics must not outlive this call.
    DrawDeferredWidgets(kNoPriority);
    mCurrentGraphics = nullptr;
    return drawn;
}

bool WidgetManager::DrawDirtyWidgets() {
    const WidgetFlagState state = BuildFlagState();
    std::vector<Rect> parts;
    // Taking the list out first means that parts reported while drawing are kept for the next
    // frame.
    parts.swap(mChangedParts);
    mLastDrawnPart.reset();
    mLastDrawnParts.clear();
    const auto dirtyCount =
        std::count_if(mChildren.begin(), mChildren.end(), [](const Widget* w) { return w->mDirty; });
    // Changed parts beside whole dirty widgets: what lies in them is drawn whole too.
    // Under a modal dialog (a fading one draws translucent layers over the screen) parts are drawn whole.
    if (!parts.empty() && (dirtyCount != 0 || !mPartialRedraw || mModalBase != nullptr)) {
        for (Widget* child : mChildren) {
            const Rect bounds(child->mX, child->mY, child->mWidth, child->mHeight);
            child->mDirty = child->mDirty ||
                            (child->mVisible && std::any_of(parts.begin(), parts.end(), [&bounds](const Rect& part) {
                                 return bounds.Overlaps(part);
                             }));
        }
        parts.clear();
    }
    // Must live until the function returns, so that it covers the drawing below. A screen image of
    // another type gives null and no lock.
    const SurfaceLockForPass surfaceLock(dynamic_cast<DDImage*>(mScreenImage));
    if (parts.empty()) {
        Graphics g(mScreenImage);
        return DrawWidgetsIn(state, g, std::nullopt);
    }
    Rect drawn = parts.front();
    for (const Rect& part : parts) {
        Graphics g(mScreenImage);
        // The clip is set before DrawWidgetsIn shifts the origin, so it is in screen image
        // coordinates: with a destination at x 160, a part at x 200 is clipped from 40.
        g.LimitClip(Rect(part.mX - mDestRect.mX, part.mY - mDestRect.mY, part.mWidth, part.mHeight));
        DrawWidgetsIn(state, g, part);
        drawn = drawn.Union(part);
    }
    mLastDrawnPart = drawn;
    mLastDrawnParts = std::move(parts);
    return true;
}

// Each round draws the entries at the lowest pending priority, in the order they were added, and
// finds the next lowest. With priorities 2, 0, 2, 5 and a limit of 3, it draws 0, then both 2s,
// and leaves 5 pending. A drawn entry is marked by a null widget, and the list is emptied once
// nothing is pending.
void WidgetManager::DrawDeferredWidgets(std::int32_t priorityLimit) {
    if (mCurrentGraphics == nullptr) {
        return;
    }
    do {
        std::int32_t lowest = kNoPriority;
        for (DeferredEntry& entry : mDeferredEntries) {
            if (entry.mWidget == nullptr) {
                continue;
            }
            if (entry.mPriority == mLowestPendingPriority) {
                Graphics copy(*mCurrentGraphics);
                // mCurrentGraphics is the unshifted one of the pass, so the origin shift and
                // stretch settings of DrawWidgetsIn are repeated here.
                copy.Translate(-mDestRect.mX, -mDestRect.mY);
                copy.Translate(entry.mWidget->mX, entry.mWidget->mY);
                const bool use3D = mHost.Is3DModeOn();
                copy.SetFastStretch(!use3D);
                copy.SetLinearBlend(use3D);
                entry.mWidget->DrawDeferredLayer(copy, entry.mPriority);
                entry.mWidget = nullptr;
            } else {
                lowest = std::min(lowest, entry.mPriority);
            }
        }
        mLowestPendingPriority = lowest;
        if (lowest == kNoPriority) {
            mDeferredEntries.clear();
            return;
        }
    } while (mLowestPendingPriority < priorityLimit);
}

void WidgetManager::AddDeferredLayer(Widget* widget, std::int32_t priority) {
    if (widget == nullptr) {
        return;
    }
    mDeferredEntries.push_back(DeferredEntry{widget, priority});
    // DrawDeferredWidgets starts at this value, so it has to stay the minimum of what is pending.
    mLowestPendingPriority = std::min(mLowestPendingPriority, priority);
}

} // namespace Orvel
