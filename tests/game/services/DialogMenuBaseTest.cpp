/*
 * Checks how screens and dialogs pass input to their nodes, and how a dialog fades in and out
 * around a button click. AddNodes puts recording nodes under a root, and the nodes keep what
 * reaches them, so one helper can send the same keys through a menu or a dialog. The menu tests
 * call the screen's handlers directly, while the dialog tests run on a test application because
 * showing a dialog registers it there under its id. Fades advance by explicit Step or Update
 * calls, so the expectations are counts of updates, not durations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/WidgetManager.h"
#include "game/services/CBaseDialog.h"
#include "game/services/CBaseMenu.h"
#include "game/services/DialogFader.h"
#include "game/services/ResourceId.h"
#include "support/FakeWidgetHost.h"
#include "support/TestApp.h"

namespace Orvel {
namespace {

// A node that records the input it gets and answers presses as told.
class RecordingNode : public sObj {
public:
    // The node does not own its parent: both sit in the owner's object list, and that list has to
    // outlive the pointer.
    RecordingNode(std::string name, sObj* parent) {
        mName = std::move(name);
        mParent = parent;
    }
    int downs = 0;
    int ups = 0;
    // The answer to both halves of a click. False makes the owner treat the press as not handled.
    bool takesPresses = true;
    std::vector<std::pair<int, int>> moves;
    bool MouseDown(std::int32_t, std::int32_t, std::int32_t) override {
        ++downs;
        return takesPresses;
    }
    bool MouseUp(std::int32_t, std::int32_t, std::int32_t) override {
        ++ups;
        return takesPresses;
    }
    void MouseMove(std::int32_t x, std::int32_t y) override { moves.emplace_back(x, y); }
    void MouseDrag(std::int32_t, std::int32_t) override { ++drags; }
    // Downs and ups share one string so that their order is checked too: key 37 pressed and
    // released leaves "d37u37".
    void KeyDown(std::int32_t key) override { keys += "d" + std::to_string(key); }
    void KeyUp(std::int32_t key) override { keys += "u" + std::to_string(key); }
    void KeyChar(char16_t ch) override { typed += ch; }
    int drags = 0;
    std::string keys;
    std::u16string typed;
};

// Keys and characters reach every node, not only the focused one; a drag moves every node.
template <typename Owner>
void ExpectKeysReachEveryNode(Owner& owner, const std::vector<RecordingNode*>& nodes) {
    owner.OnKeyDown(37);
    // This letter does not fit in one byte, so a character narrowed on its way to the node would
    // fail the comparison.
    owner.OnChar(u'\u0416');
    owner.OnKeyUp(37);
    // A drag arrives as a move to the same point in a menu and in a dialog. Whether MouseDrag is
    // called as well differs between the two, so the callers check drags themselves.
    owner.OnMouseDrag(3, 4);
    for (RecordingNode* node : nodes) {
        EXPECT_EQ(node->keys, "d37u37") << node->mName;
        EXPECT_EQ(node->typed, u"\u0416") << node->mName;
        EXPECT_EQ(node->moves.back(), std::make_pair(3, 4)) << node->mName;
    }
}

// A root with two buttons: the last one in layout order ends up focused.
template <typename Owner>
std::vector<RecordingNode*> AddNodes(Owner& owner) {
    auto root = std::make_unique<RecordingNode>("mnRoot", nullptr);
    RecordingNode* rootNode = root.get();
    owner.mObjects.push_back(std::move(root));
    // The plain pointers are taken before ownership goes to the list, and stay valid while the
    // owner keeps its objects. Index 0 is the root, 1 and 2 are the buttons.
    std::vector<RecordingNode*> nodes{rootNode};
    for (const char* name : {"btnFirst", "btnSecond"}) {
        auto node = std::make_unique<RecordingNode>(name, rootNode);
        nodes.push_back(node.get());
        owner.mObjects.push_back(std::move(node));
    }
    return nodes;
}

// A screen whose layout does not exist, so it starts without nodes and holds only what a test
// adds. The overrides count the presses no node took and the requests to redraw.
class TestMenu : public CBaseMenu {
public:
    TestMenu() : CBaseMenu("no such layout") {}
    int unhandledDowns = 0;
    int unhandledUps = 0;
    int invalidations = 0;
    void OnUnhandledMouseDown(std::int32_t, std::int32_t, std::int32_t) override { ++unhandledDowns; }
    void OnUnhandledMouseUp(std::int32_t, std::int32_t, std::int32_t) override { ++unhandledUps; }
    void Invalidate() override { ++invalidations; }
};

// Runs one fader up and then down with a dim limit of 100. Alpha covers 255 in 51 updates and the
// dim covers 100 in 20, which is 5 per update for both, so the dim is finished long before the
// alpha.
TEST(DialogFader, AppearAndDisappear) {
    sObjList objects;
    objects.push_back(std::make_unique<sObj>());
    struct Listener : sListener {
        std::vector<std::string> actions;
        void OnButtonAction(std::string name) override { actions.push_back(name); }
    } listener;
    DialogFader fader;
    fader.Reset();
    fader.Start(&objects, &listener, 1, true, 100);
    EXPECT_EQ(fader.mAlpha, 0);
    int updates = 0;
    int dimFullAt = 0;
    while (fader.IsRunning()) {
        // The button name is passed while appearing too, but no action may come of it: the
        // listener is still empty after this loop.
        fader.Step("btnOk");
        ++updates;
        // The check for 0 keeps the first update at which the dim is full, as it stays full for
        // the rest of the loop.
        if (dimFullAt == 0 && fader.mDim == 100)
            dimFullAt = updates;
    }
    EXPECT_EQ(updates, 51);
    EXPECT_EQ(dimFullAt, 20);
    EXPECT_EQ(fader.mAlpha, 255);
    EXPECT_EQ(objects[0]->mAlpha, 255);
    EXPECT_TRUE(listener.actions.empty());

    // The same fader is started again for the way down, and begins from the full alpha and dim.
    fader.Start(&objects, &listener, 1, false, 100);
    EXPECT_EQ(fader.mAlpha, 255);
    EXPECT_EQ(fader.mDim, 100);
    updates = 0;
    int dimZeroAt = 0;
    while (fader.IsRunning()) {
        fader.Step("btnOk");
        ++updates;
        if (dimZeroAt == 0 && fader.mDim == 0)
            dimZeroAt = updates;
        // The action comes exactly when the alpha reaches 0.
        EXPECT_EQ(listener.actions.empty(), fader.mAlpha > 0);
    }
    EXPECT_EQ(updates, 51);
    EXPECT_EQ(dimZeroAt, 20);
    EXPECT_EQ(listener.actions, std::vector<std::string>{"btnOk"});

    // Without objects nothing starts.
    DialogFader idle;
    idle.Reset();
    idle.Start(nullptr, &listener, 1, true, 100);
    EXPECT_FALSE(idle.IsRunning());
}

// A menu with three nodes, registered in a widget manager. The manager holds only a pointer to the
// menu, and members are destroyed in reverse order, menu before manager, so the destructor has to
// take the menu out first.
class MenuInput : public ::testing::Test {
protected:
    MenuInput() {
        nodes = AddNodes(menu);
        manager.AddChild(&menu);
    }
    ~MenuInput() override { manager.RemoveChild(&menu); }
    Orvel::Test::FakeWidgetHost host;
    WidgetManager manager{host};
    TestMenu menu;
    std::vector<RecordingNode*> nodes;
};

TEST_F(MenuInput, PressesGoToTheRootsFocusedChild) {
    // Focus is on the last button in the list, and each object carries its own list index in
    // mUserData.
    EXPECT_EQ(menu.FocusedChild(), nodes[2]);
    for (std::size_t i = 0; i < menu.mObjects.size(); ++i)
        EXPECT_EQ(menu.mObjects[i]->mUserData, i);
    menu.OnMouseDownCode(5, 5, 1);
    menu.OnMouseUpCode(5, 5, 1);
    EXPECT_EQ(nodes[2]->downs, 1);
    EXPECT_EQ(nodes[2]->ups, 1);
    EXPECT_EQ(nodes[1]->downs + nodes[0]->downs, 0);
    EXPECT_EQ(menu.unhandledDowns, 0);

    // Once the focused node refuses, the down and the up each fall through to the screen's own
    // handler, once.
    nodes[2]->takesPresses = false;
    menu.OnMouseDownCode(5, 5, 1);
    menu.OnMouseUpCode(5, 5, -1);
    EXPECT_EQ(menu.unhandledDowns, 1);
    EXPECT_EQ(menu.unhandledUps, 1);

    // Moves reach every node.
    menu.OnMouseMove(7, 8);
    for (RecordingNode* node : nodes)
        EXPECT_EQ(node->moves.back(), std::make_pair(7, 8));
}

TEST_F(MenuInput, KeysCharactersAndDragsReachEveryNode) {
    ExpectKeysReachEveryNode(menu, nodes);
    for (RecordingNode* node : nodes)
        EXPECT_EQ(node->drags, 1) << "a screen also drags every node";
}

TEST_F(MenuInput, AnIdleScreenRedrawsEverySecondUpdate) {
    // Redraws asked for during setup must not count. Any ten updates in a row then give five
    // redraws, whichever half of the pair comes first.
    menu.invalidations = 0;
    for (int i = 0; i < 10; ++i)
        menu.Update();
    EXPECT_EQ(menu.invalidations, 5);
}

// With no objects there is no focused child to ask, so the press goes straight to the screen.
TEST(MenuWithoutLayout, PressesReachTheScreen) {
    TestMenu menu;
    menu.OnMouseDownCode(1, 1, 1);
    EXPECT_EQ(menu.unhandledDowns, 1);
}

// Stores the action name before the base handler runs, because that handler closes the dialog. The
// list belongs to the fixture and can still be read afterwards.
class TestDialog : public CBaseDialog {
public:
    TestDialog(std::int32_t id, std::vector<std::string>* actions)
        : CBaseDialog("no such layout", id, nullptr), mActions(actions) {}
    void OnButtonAction(std::string name) override {
        mActions->push_back(name);
        CBaseDialog::OnButtonAction(name);
    }

private:
    std::vector<std::string>* mActions;
};

// Runs dialogs on a test application. The click sound id is a global, so the destructor unbinds it
// to keep it from later tests.
class DialogClicks : public Orvel::Test::AppFixture {
protected:
    DialogClicks() {
        app = MakeApp();
        app->InitializeApplication();
        SOUND_BTN_CLK = 7;
    }
    ~DialogClicks() override { UnbindResourceIds(); }

    // The nodes are added before Show, and the dialog has no owner screen. The tests do not delete
    // it, and once it has closed they use the pointer only for comparison.
    TestDialog* Open(std::int32_t id) {
        auto* dialog = new TestDialog(id, &actions);
        AddNodes(*dialog);
        dialog->Show(nullptr);
        return dialog;
    }
    // The count must not go past the update that closes the dialog, since the loop does not check
    // that it is still there.
    void Updates(TestDialog& dialog, int count) {
        for (int i = 0; i < count; ++i)
            dialog.Update();
    }

    std::unique_ptr<Orvel::Test::TestApp> app;
    std::vector<std::string> actions;
};

// The click lifts the alpha to 255 although only 10 updates of appearing have run, so fading out
// takes its full 51 updates: after 50 there is no action yet, and the 51st reports it and closes
// the dialog.
TEST_F(DialogClicks, OneClickPlaysTheSoundFadesOutAndActs) {
    TestDialog* dialog = Open(101);
    EXPECT_EQ(app->FindDialog(101), dialog);
    EXPECT_EQ(dialog->mWidth, app->GetAppWidth());
    Updates(*dialog, 10); // a click while it still appears fades out at once
    dialog->OnButtonClick("btnOk");
    EXPECT_EQ(app->sound->instances.size(), 1u);
    EXPECT_EQ(dialog->Fader().mAlpha, 255);
    // A second click while the first is processed changes nothing.
    dialog->OnButtonClick("btnCancel");
    EXPECT_EQ(app->sound->instances.size(), 1u);
    EXPECT_EQ(dialog->ClickedName(), "btnOk");
    Updates(*dialog, 50);
    EXPECT_TRUE(actions.empty());
    Updates(*dialog, 1);
    EXPECT_EQ(actions, std::vector<std::string>{"btnOk"});
    EXPECT_EQ(app->FindDialog(101), nullptr);
}

// A part of the screen redrawn alone would leave the rest of a fading dialog at its old alpha:
// each update of the fade marks the whole dialog; a dialog standing still marks nothing.
TEST_F(DialogClicks, EachUpdateOfTheFadeRedrawsTheWholeDialog) {
    TestDialog* dialog = Open(101);
    int marked = 0;
    int updates = 0;
    while (dialog->Fader().IsRunning()) {
        // Cleared before each update, so a mark seen afterwards can only come from that update.
        dialog->mDirty = false;
        dialog->Update();
        marked += dialog->mDirty ? 1 : 0;
        ++updates;
    }
    // Shows that the loop really ran, as two equal counts of zero would prove nothing.
    EXPECT_GT(updates, 1);
    EXPECT_EQ(marked, updates);
    dialog->mDirty = false;
    Updates(*dialog, 3);
    EXPECT_FALSE(dialog->mDirty);
}

TEST_F(DialogClicks, KeysAndCharactersReachEveryNode) {
    TestDialog* dialog = Open(101);
    std::vector<RecordingNode*> nodes;
    // The cast holds because the layout does not exist and AddNodes put every object here.
    for (const auto& object : dialog->mObjects)
        nodes.push_back(static_cast<RecordingNode*>(object.get()));
    ExpectKeysReachEveryNode(*dialog, nodes);
    for (RecordingNode* node : nodes)
        EXPECT_EQ(node->drags, 0) << "a dialog's drag is a move only";
    dialog->Close();
}

// Showing the second dialog has to remove the first from both places, the application's lookup by
// id and the widget manager.
TEST_F(DialogClicks, ASecondDialogOfTheSameIdClosesTheFirst) {
    TestDialog* first = Open(102);
    TestDialog* second = Open(102);
    EXPECT_EQ(app->FindDialog(102), second);
    EXPECT_FALSE(app->GetWidgetManager().ContainsChild(first));
    EXPECT_TRUE(app->GetWidgetManager().ContainsChild(second));
    second->Close();
    EXPECT_EQ(app->FindDialog(102), nullptr);
}

TEST_F(DialogClicks, AnOwnerScreenLosesItsHover) {
    TestMenu screen;
    std::vector<RecordingNode*> nodes = AddNodes(screen);
    app->GetWidgetManager().AddChild(&screen);
    auto* dialog = new TestDialog(104, &actions);
    dialog->Show(&screen);
    ASSERT_FALSE(nodes[2]->moves.empty());
    // The owner is sent a move to a point outside the screen, so no node under the old mouse
    // position stays highlighted behind the dialog.
    EXPECT_EQ(nodes[2]->moves.back(), std::make_pair(-100, -100));
    // The screen is a local, so it has to leave the manager before it goes out of scope.
    app->GetWidgetManager().RemoveChild(&screen);
}

} // namespace
} // namespace Orvel
