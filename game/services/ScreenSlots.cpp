/*
 * Owns the screens by slot number and keeps the widget tree, which gets plain pointers to them, in
 * step. A switch first takes the old screen out through Leave, then finds or builds the new one
 * and shows it. The tree is held by reference and is used by the destructor, so it must outlive
 * this object.
 */
#include "game/services/ScreenSlots.h"

#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetContainer.h"

namespace Orvel {

namespace {

bool IsSlot(std::int32_t slot) {
    return slot >= 0 && slot < kScreenSlotCount;
}

} // namespace

ScreenSlots::ScreenSlots(WidgetContainer& tree, std::int32_t width, std::int32_t height, Factory factory,
                         Disposer disposer, std::function<void()> quit)
    : mTree(tree), mWidth(width), mHeight(height), mFactory(std::move(factory)), mDisposer(std::move(disposer)),
      mQuit(std::move(quit)) {}

ScreenSlots::~ScreenSlots() {
    DeleteAll();
}

void ScreenSlots::SwitchNow(std::int32_t newSlot, std::int32_t oldSlot) {
    // Leaving comes first, so switching a slot to itself drops its screen and builds a fresh one.
    Leave(oldSlot);
    if (!IsSlot(newSlot))
        return;
    // Quit is a valid slot number, so it has to be caught before the factory is asked for a
    // screen.
    if (newSlot == static_cast<std::int32_t>(ScreenSlot::Quit)) {
        if (mQuit)
            mQuit();
        return;
    }
    std::unique_ptr<Widget>& screen = mScreens[static_cast<std::size_t>(newSlot)];
    if (!screen && mFactory)
        screen = mFactory(static_cast<ScreenSlot>(newSlot));
    Show(static_cast<ScreenSlot>(newSlot));
}

void ScreenSlots::Put(ScreenSlot slot, std::unique_ptr<Widget> screen) {
    Leave(static_cast<std::int32_t>(slot));
    mScreens[static_cast<std::size_t>(slot)] = std::move(screen);
}

void ScreenSlots::Show(ScreenSlot slot) {
    Widget* screen = Get(slot);
    if (screen == nullptr)
        return;
    screen->SetBounds(0, 0, mWidth, mHeight);
    // Keeps a screen that is already shown from being added to the tree twice.
    if (!mTree.ContainsChild(screen))
        mTree.AddChild(screen);
}

Widget* ScreenSlots::Get(ScreenSlot slot) const {
    return Get(static_cast<std::int32_t>(slot));
}

Widget* ScreenSlots::Get(std::int32_t slot) const {
    return IsSlot(slot) ? mScreens[static_cast<std::size_t>(slot)].get() : nullptr;
}

void ScreenSlots::DeleteAll() {
    for (std::int32_t slot = 0; slot < kScreenSlotCount; ++slot) {
        std::unique_ptr<Widget>& screen = mScreens[static_cast<std::size_t>(slot)];
        if (!screen)
            continue;
        // The tree must let go of the pointer before the screen is deleted. The disposer is not
        // involved here.
        mTree.RemoveChild(screen.get());
        screen.reset();
    }
}

void ScreenSlots::Leave(std::int32_t slot) {
    if (!IsSlot(slot))
        return;
    // The slot is emptied before the tree and the disposer run. Without a disposer the screen is
    // deleted when this function returns.
    std::unique_ptr<Widget> screen = std::move(mScreens[static_cast<std::size_t>(slot)]);
    if (!screen)
        return;
    mTree.RemoveChild(screen.get());
    if (mDisposer)
        mDisposer(std::move(screen));
}

} // namespace Orvel
