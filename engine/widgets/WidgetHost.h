#pragma once

#include <cstdint>

namespace Orvel {

class Widget;

// What the widget toolkit needs of the application that owns the widget manager. The
// application object implements it; tests use a fake.
class WidgetHost {
public:
    // Cursor kinds the widgets ask for.
    static constexpr std::int32_t kCursorArrow = 0;
    static constexpr std::int32_t kCursorHand = 1;
    static constexpr std::int32_t kCursorDragging = 2;

    virtual ~WidgetHost() = default;

    virtual void SetCursorKind(std::int32_t kind) = 0;
    // Drawing into the screen image goes through Direct3D.
    [[nodiscard]] virtual bool Is3DModeOn() const = 0;
    // One step of the application's main loop (re-entrant; modal dialogs run it nested).
    // False once the loop is to be left.
    virtual bool RunLoopStep(bool* updated) = 0;
    // Deletes the widget (owned from now on) at the next deletion pass at the current
    // loop nesting depth or deeper.
    virtual void QueueWidgetDeletion(Widget* widget) = 0;

    // Dialog bookkeeping (the application's dialog map, see DialogRegistry).
    virtual bool CloseDialogById(std::int32_t id) = 0;
    virtual void OnModalDialogOpened() = 0;
    virtual void OnModalDialogClosed() = 0;
    // The logical screen size new dialogs are placed in.
    [[nodiscard]] virtual std::int32_t GetAppWidth() const = 0;
    [[nodiscard]] virtual std::int32_t GetAppHeight() const = 0;
};

} // namespace Orvel
