#pragma once

#include "engine/graphics/Rect.h"
#include "engine/widgets/WidgetContainer.h"
#include "engine/widgets/WidgetFlags.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Orvel {

class Graphics;
class Image;
class Widget;
class WidgetHost;

// The root of the widget tree. It keeps the pointer and the widget under it, the mouse
// capture, the keyboard focus and the keys that are down, routes input to widgets, keeps
// the modal base with its stack, updates every widget once per fixed update and draws
// the dirty top-level widgets into the screen image once per frame.
//
// The application's window procedure feeds it: positions scaled with ScaleMousePoint,
// then HandleMousePosition / HandleMouseDown / HandleMouseUp / HandleMouseWheel /
// HandleMouseExit, HandleKeyDown / HandleKeyUp / HandleChar, OnAppActivated /
// OnAppDeactivated and ReleaseHeldButtons.
class WidgetManager : public WidgetContainer {
public:
    // Mouse buttons held on the last-down widget.
    static constexpr std::int32_t kCaptureLeft = 1;
    static constexpr std::int32_t kCaptureRight = 2;
    static constexpr std::int32_t kCaptureMiddle = 4;
    static constexpr std::int32_t kKeyTableSize = 255;
    // Virtual key codes the focus keys use.
    static constexpr std::int32_t kKeyTab = 9;
    static constexpr std::int32_t kKeyShift = 16;
    static constexpr std::int32_t kKeyControl = 17;
    static constexpr std::int32_t kNoPriority = 2147483647;

    struct ModalEntry {
        Widget* mWidget = nullptr;
        Widget* mPreviousModalBase = nullptr;
        Widget* mPreviousFocus = nullptr;
        WidgetFlagsMod mPreviousBelowModalMasks;
    };
    struct DeferredEntry {
        Widget* mWidget = nullptr;
        std::int32_t mPriority = 0;
    };

    Widget* mCtrlTabWidget = nullptr;
    Graphics* mCurrentGraphics = nullptr; // only during a draw pass
    WidgetHost& mHost;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    std::vector<DeferredEntry> mDeferredEntries;
    std::int32_t mLowestPendingPriority = kNoPriority;
    bool mActive = true;
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mModalBase = nullptr;
    WidgetFlagsMod mInactiveMasks;
    WidgetFlagsMod mBelowModalMasks;
    WidgetFlagsMod mDefaultModalMasks{0, 48};
    std::vector<ModalEntry> mModalStack;
    Rect mDestRect;
    static constexpr std::size_t kMaxChangedParts = 4;
    std::vector<Rect> mChangedParts; // the parts invalidated since the last draw pass
    std::optional<Rect> mLastDrawnPart;
    std::vector<Rect> mLastDrawnParts;
    bool mPartialRedraw = true;
    Rect mSourceRect;
    bool mPointerInside = false;
    std::int32_t mLastPointerX = 0;
    std::int32_t mLastPointerY = 0;
    std::int32_t mCaptureMask = 0;
    std::array<bool, kKeyTableSize> mKeyDown{};
    std::int32_t mDefaultFlags = kDefaultWidgetFlags;

    explicit WidgetManager(WidgetHost& host);
    // Deletes no widget.
    ~WidgetManager() override;

    [[nodiscard]] WidgetHost& GetHost() const { return mHost; }
    [[nodiscard]] bool IsKeyDown(std::int32_t key) const;

    // Flags and hit tests.
    [[nodiscard]] std::int32_t GetCurrentWidgetFlags() const;
    [[nodiscard]] WidgetFlagState BuildFlagState() const;
    [[nodiscard]] WidgetHit FindAnyWidgetAt(std::int32_t x, std::int32_t y);
    // No widget when the one found is disabled (it shadows what lies under it).
    [[nodiscard]] WidgetHit FindWidgetAt(std::int32_t x, std::int32_t y);

    // Keyboard focus and references.
    void SetKeyboardFocus(Widget* widget) override;
    void ClearWidgetReferences(Widget* widget) override;
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendButtonReleases(Widget* widget, std::int32_t mask);
    void ReleaseHeldButtons();
    void DismissPopup();
    void SetPopupWidget(Widget* widget) { mPopupWidget = widget; }
    void SetCtrlTabWidget(Widget* widget) { mCtrlTabWidget = widget; }

    // Input scaling: the logical area shown and the window's client area in pixels.
    void SetInputScaling(const Rect& destination, const Rect& source);
    [[nodiscard]] IntPoint ScaleMousePoint(std::int32_t x, std::int32_t y) const;
    // The client-area point that ScaleMousePoint takes to the logical point (scripted input).
    [[nodiscard]] IntPoint WindowPointOf(std::int32_t x, std::int32_t y) const;

    // Mouse input in logical coordinates; click codes: n > 0 left with click count n,
    // -n right, 3 middle.
    bool HandleMousePosition(std::int32_t x, std::int32_t y);
    bool HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    bool HandleMouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    bool HandleMouseExit();
    void HandleMouseWheel(std::int32_t delta);
    void HandleMouseMove(std::int32_t x, std::int32_t y);
    void HandleMouseDrag(std::int32_t x, std::int32_t y);
    void RefreshMouseOver();

    // Keyboard input: Windows virtual-key codes and 16-bit characters.
    bool HandleKeyDown(std::int32_t key);
    bool HandleKeyUp(std::int32_t key);
    bool HandleChar(char16_t ch);

    // Application focus. Deactivation sends key-ups for every key down.
    void OnAppActivated();
    void OnAppDeactivated();

    // Modal base: widgets drawn before it get the below-modal masks.
    void SetModalBase(Widget* widget, const WidgetFlagsMod& masks);
    void PushModalBase(Widget* widget, const WidgetFlagsMod& masks);
    void PushModalBaseDefault(Widget* widget);
    // Nothing when the widget is not on top of the stack.
    void PopModalBase(Widget* widget);

    // Update and draw. Both return the root's dirty flag / whether anything was drawn.
    bool UpdateWidgets();
    bool UpdateWidgetsFraction(float fraction);
    bool DrawDirtyWidgets();
    // Off: changed parts are drawn as whole widgets (a screen that keeps no frame between draws).
    void SetPartialRedraw(bool on) { mPartialRedraw = on; }
    // A part of the screen (the manager's coordinates) changed; see InvalidatePart.
    void AddChangedPart(const Rect& part);
    // What the last draw pass drew (the rectangle around its parts) when it drew only parts of
    // the screen; empty when it drew whole widgets (or nothing).
    [[nodiscard]] std::optional<Rect> LastDrawnPart() const { return mLastDrawnPart; }
    // The parts themselves (each on its own, apart from the others); empty with no part drawn.
    [[nodiscard]] const std::vector<Rect>& LastDrawnParts() const { return mLastDrawnParts; }
    void DrawDeferredWidgets(std::int32_t priorityLimit);
    // The widgets of one pass: the dirty ones, or with a part every visible one in it.
    bool DrawWidgetsIn(WidgetFlagState state, Graphics& g, const std::optional<Rect>& part);
    // A layer drawn in the draw pass before the first container of a higher draw priority.
    void AddDeferredLayer(Widget* widget, std::int32_t priority);
};

} // namespace Orvel
