/*
 * Tests the fade between screens together with the slots that own the screens. SwitchTo names the
 * new slot and the one being left; each Update then moves gFadeAlpha by 5, and at 255 the fader
 * has the slots swap screens before it fades back in. The fixture's callbacks stand in for the
 * game: they build simple screens and record what was created, disposed of or asked to quit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/services/CFade.h"
#include "game/services/GameGlobals.h"
#include "game/services/ScreenSlots.h"
#include "support/FakeWidgetHost.h"

namespace Orvel {
namespace {

// A screen that knows its slot.
class SlotScreen : public Widget {
public:
    explicit SlotScreen(ScreenSlot slot) : mSlot(slot) {}
    ScreenSlot mSlot;
};

class ScreenFader : public ::testing::Test {
protected:
    ScreenFader() {
        // The alpha is a global that outlives the fixture, so a test that stopped in mid-fade
        // would otherwise hand its value to the next.
        gFadeAlpha = 0;
        manager.AddChild(&fade);
    }
    ~ScreenFader() override {
        // The screens and the fader leave the manager here, while all the members are still alive;
        // the fader is a member of the fixture, so it is removed from the manager and not deleted
        // by it.
        slots.DeleteAll();
        manager.RemoveChild(&fade);
    }

    Orvel::Test::FakeWidgetHost host;
    WidgetManager manager{host};
    std::vector<ScreenSlot> created;
    std::vector<ScreenSlot> disposed;
    bool quit = false;
    // The callbacks capture this and write to created, disposed and quit, so those members are
    // declared before the slots that call them.
    ScreenSlots slots{
        manager,
        1024,
        768,
        [this](ScreenSlot slot) -> std::unique_ptr<Widget> {
            // The level and the shop are built by the loading thread, never here.
            if (slot == ScreenSlot::Level || slot == ScreenSlot::Shop)
                return nullptr;
            created.push_back(slot);
            return std::make_unique<SlotScreen>(slot);
        },
        [this](std::unique_ptr<Widget> screen) { disposed.push_back(static_cast<SlotScreen&>(*screen).mSlot); },
        [this] { quit = true; }};
    CFade fade{slots};

    void Updates(int count) {
        for (int i = 0; i < count; ++i)
            fade.Update();
    }
    // The last child in the manager's list is the top one and the first is the bottom one.
    bool OnTop(const Widget* widget) const { return !manager.mChildren.empty() && manager.mChildren.back() == widget; }
    bool AtBottom(const Widget* widget) const {
        return !manager.mChildren.empty() && manager.mChildren.front() == widget;
    }
};

TEST_F(ScreenFader, FadesOutSwitchesAtFullBlackAndFadesIn) {
    // The second argument is the slot being left; -1 means there is none, so nothing is disposed
    // of.
    slots.SwitchNow(0, -1);
    Widget* loading = slots.Get(ScreenSlot::Loading);
    ASSERT_NE(loading, nullptr);

    fade.SwitchTo(1, 0);
    EXPECT_TRUE(OnTop(&fade));
    EXPECT_EQ(fade.GetState(), CFade::kFadingOut);
    Updates(1);
    EXPECT_EQ(gFadeAlpha, 5);
    Updates(49);
    EXPECT_EQ(gFadeAlpha, 250);
    EXPECT_EQ(slots.Get(ScreenSlot::Loading), loading);
    EXPECT_EQ(slots.Get(ScreenSlot::MainMenu), nullptr);

    Updates(1); // the 51st update reaches full black and switches
    EXPECT_EQ(gFadeAlpha, 255);
    EXPECT_EQ(fade.GetState(), CFade::kFadingIn);
    EXPECT_EQ(slots.Get(ScreenSlot::Loading), nullptr);
    EXPECT_EQ(disposed, std::vector<ScreenSlot>{ScreenSlot::Loading});
    Widget* menu = slots.Get(ScreenSlot::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(manager.ContainsChild(menu));
    EXPECT_EQ(menu->mWidth, 1024);
    EXPECT_EQ(menu->mHeight, 768);
    EXPECT_TRUE(OnTop(&fade));

    // 255 - 50 * 5 = 5, so one more update is needed to reach 0 and become idle.
    Updates(50);
    EXPECT_EQ(gFadeAlpha, 5);
    EXPECT_FALSE(fade.IsIdle());
    Updates(1);
    EXPECT_EQ(gFadeAlpha, 0);
    EXPECT_TRUE(fade.IsIdle());
    EXPECT_TRUE(AtBottom(&fade));
    EXPECT_EQ(manager.mFocusWidget, menu);
}

TEST_F(ScreenFader, EverySlot) {
    struct Case {
        std::int32_t slot;
        bool made;
        bool quits;
    };
    // Slots 2 and 3 get no screen from the factory and stay empty, and slot 8 creates nothing but
    // asks to quit.
    const Case cases[] = {{0, true, false}, {1, true, false}, {2, false, false}, {3, false, false}, {4, true, false},
                          {5, true, false}, {6, true, false}, {7, true, false},  {8, false, true}};
    for (const Case& c : cases) {
        created.clear();
        quit = false;
        slots.SwitchNow(c.slot, -1);
        EXPECT_EQ(!created.empty(), c.made) << c.slot;
        EXPECT_EQ(slots.Get(c.slot) != nullptr, c.made) << c.slot;
        EXPECT_EQ(quit, c.quits) << c.slot;
    }
    // Nothing was left: every switch came from no slot.
    EXPECT_TRUE(disposed.empty());
}

TEST_F(ScreenFader, AnExistingScreenIsKeptAndTheOldOneStillGoes) {
    slots.SwitchNow(4, -1);
    slots.SwitchNow(1, -1);
    Widget* map = slots.Get(ScreenSlot::Map);
    created.clear();
    // Slot 4 already has its screen, so the switch must not call the factory, yet it still
    // disposes of the screen in slot 1.
    fade.SwitchTo(4, 1);
    Updates(51);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(slots.Get(ScreenSlot::Map), map);
    EXPECT_EQ(slots.Get(ScreenSlot::MainMenu), nullptr);
    EXPECT_EQ(disposed, std::vector<ScreenSlot>{ScreenSlot::MainMenu});
}

TEST_F(ScreenFader, ABuiltScreenIsShownWhenItsSlotIsSwitchedTo) {
    slots.Put(ScreenSlot::Level, std::make_unique<SlotScreen>(ScreenSlot::Level));
    Widget* level = slots.Get(ScreenSlot::Level);
    // Putting a screen into its slot only stores it; the switch is what adds it to the manager.
    EXPECT_FALSE(manager.ContainsChild(level));
    fade.SwitchTo(2, 3);
    Updates(51);
    EXPECT_TRUE(manager.ContainsChild(level));
    // The first 51 updates fade out and switch; these 51 fade in, after which the new screen has
    // the focus.
    Updates(51);
    EXPECT_EQ(manager.mFocusWidget, level);
}

TEST_F(ScreenFader, QuitAtFullBlack) {
    fade.SwitchTo(8, -1);
    Updates(50);
    EXPECT_FALSE(quit);
    Updates(1);
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace Orvel
