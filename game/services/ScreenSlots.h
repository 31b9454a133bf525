#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Orvel {

class Widget;
class WidgetContainer;

// The game's nine screen slots.
enum class ScreenSlot : std::int32_t {
    Loading = 0,
    MainMenu = 1,
    Level = 2,
    Shop = 3,
    Map = 4,
    Slide = 5,
    IntroSplash = 6,
    AdSplash = 7,
    Quit = 8,
};

inline constexpr std::int32_t kScreenSlotCount = 9;

// At most one screen per slot, shown in the widget tree while it exists. A switch leaves
// one slot (its screen is removed and handed to the disposer, which deletes it once no loop
// step uses it any more) and fills another from the factory unless it holds a screen already;
// the quit slot ends the application instead.
class ScreenSlots {
public:
    using Factory = std::function<std::unique_ptr<Widget>(ScreenSlot slot)>;
    using Disposer = std::function<void(std::unique_ptr<Widget> screen)>;

    ScreenSlots(WidgetContainer& tree, std::int32_t width, std::int32_t height, Factory factory, Disposer disposer,
                std::function<void()> quit);
    ~ScreenSlots();
    ScreenSlots(const ScreenSlots&) = delete;
    ScreenSlots& operator=(const ScreenSlots&) = delete;

    // The switch at full black; slots outside 0..8 (-1 for none) are ignored.
    void SwitchNow(std::int32_t newSlot, std::int32_t oldSlot);
    // Puts a screen built elsewhere (the loading thread's shop or level) into its slot,
    // without showing it.
    void Put(ScreenSlot slot, std::unique_ptr<Widget> screen);
    // Shows the slot's screen in the tree with the full-screen bounds.
    void Show(ScreenSlot slot);
    Widget* Get(ScreenSlot slot) const;
    Widget* Get(std::int32_t slot) const;
    // Removes and deletes every screen.
    void DeleteAll();

private:
    void Leave(std::int32_t slot);

    WidgetContainer& mTree;
    std::int32_t mWidth;
    std::int32_t mHeight;
    Factory mFactory;
    Disposer mDisposer;
    std::function<void()> mQuit;
    std::array<std::unique_ptr<Widget>, kScreenSlotCount> mScreens;
};

} // namespace Orvel
