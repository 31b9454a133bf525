#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/app/DemoRecorder.h"
#include "engine/common/Buffer.h"
#include "engine/common/MersenneTwister.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/WidgetManager.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

constexpr std::int32_t kDialogId = 7;

class SessionApp;

// A full-screen pad that writes everything it receives, stamped with the update count, to
// the application's log, and acts on some keys: "D" opens a dialog, "S" reads a setting,
// "F" reads a file, "W" asks for full screen. A click flips the colour it draws.
class RoundTripPad : public Widget {
public:
    explicit RoundTripPad(SessionApp& app) : mApp(app) { mWantsFocus = true; }

    void OnMouseMove(std::int32_t x, std::int32_t y) override { Log("move", x, y); }
    void OnMouseDrag(std::int32_t x, std::int32_t y) override { Log("drag", x, y); }
    void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("down", x, y, button, count);
        mLit = !mLit;
        Invalidate();
    }
    void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("up", x, y, button, count);
    }
    void OnMouseWheel(std::int32_t delta) override { Log("wheel", delta); }
    void OnKeyUp(std::int32_t key) override { Log("keyup", key); }
    void OnChar(char16_t ch) override { Log("char", ch); }
    void OnKeyDown(std::int32_t key) override;
    void Draw(Graphics& g) override {
        g.SetColor(mLit ? Color(255, 200, 0) : Color(0, 40, 120));
        g.FillRect(0, 0, mWidth, mHeight);
    }

    template <typename... Args>
    void Log(const char* event, Args... args);

private:
    SessionApp& mApp;
    bool mLit = false;
};

// The application of a scripted session: the pad, and a script of messages handed to the
// event source at given update counts.
class SessionApp : public TestApp {
public:
    SessionApp(AppEnvironment environment, EventSource& events) : TestApp(std::move(environment)), mEvents(events) {}

    std::vector<std::string> log;
    std::vector<std::uint32_t> liveSeeds; // what the clock offered the generator
    std::multimap<std::int32_t, std::function<void(SessionApp&)>> script;
    std::string filePath;
    RoundTripPad pad{*this};

    void OnInitDone() override {
        TestApp::OnInitDone();
        pad.SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(&pad);
        GetWidgetManager().SetKeyboardFocus(&pad);
    }
    void OnShutdownStart() override {
        TestApp::OnShutdownStart();
        GetWidgetManager().RemoveChild(&pad);
    }
    void RunUpdate() override {
        TestApp::RunUpdate();
        const auto [first, last] = script.equal_range(GetUpdateCount());
        for (auto it = first; it != last; ++it)
            it->second(*this);
    }
    void OnButtonClicked(std::int32_t id) override { pad.Log("button", id); }

    EventSource& Events() { return mEvents; }

private:
    EventSource& mEvents;
};

template <typename... Args>
void RoundTripPad::Log(const char* event, Args... args) {
    std::string line = std::to_string(mApp.GetUpdateCount()) + " " + event;
    ((line += " " + std::to_string(static_cast<long long>(args))), ...);
    mApp.log.push_back(line);
}

void RoundTripPad::OnKeyDown(std::int32_t key) {
    Log("keydown", key);
    if (key == 'D') {
        (void)mApp.OpenDialog(kDialogId, false, u"Question", u"Go on?", u"", Dialog::kModeYesNo);
    } else if (key == 'S') {
        std::int32_t level = -1;
        const bool found = mApp.ReadRegistryNumber("Pad\\Level", level);
        Log("setting", found, level);
    } else if (key == 'R') {
        // A generator of the game's own, seeded from the clock: the replay's clock differs.
        const std::uint32_t live = mApp.Services().GetClock().TickCount();
        mApp.liveSeeds.push_back(live);
        const std::uint32_t seed = mApp.RecordOrReplaySeed(live);
        MersenneTwister generator(seed);
        Log("seed", seed, generator.Next());
    } else if (key == 'W') {
        mApp.SetWindowed(false);
        Log("windowed", mApp.IsWindowed());
    } else if (key == 'F') {
        Buffer bytes;
        const bool found = mApp.LoadFileIntoBuffer(mApp.filePath, bytes, false);
        Log("file", found, bytes.DataSizeBytes(), bytes.DataSizeBytes() > 0 ? bytes.DataStart()[0] : 0);
    }
}

class DemoRoundTripTest : public AppFixture {
protected:
    std::unique_ptr<SessionApp> Make(const std::string& options) {
        auto app = std::make_unique<SessionApp>(Environment(options), mServices->Events());
        app->mProductName = "OrvelTest";
        app->GetRegistry().SetKeyName("OrvelTest");
        app->filePath = (mFolder.Path() / "level.txt").string();
        return app;
    }

    void WriteWorld(std::int32_t level, const std::string& fileText) {
        std::ofstream(mFolder.Path() / "level.txt", std::ios::binary) << fileText;
        auto app = Make("");
        ASSERT_TRUE(app->WriteRegistryNumber("Pad\\Level", level));
    }

    // Messages at given update counts: the pointer, buttons, the wheel, keys, text, the
    // dialog and its button, a setting and a file, then the close.
    static void Script(SessionApp& app) {
        auto at = [&app](std::int32_t update, std::function<void(HeadlessEventSource&)> push) {
            app.script.emplace(update, [push](SessionApp& a) { push(static_cast<HeadlessEventSource&>(a.Events())); });
        };
        at(3, [](HeadlessEventSource& e) { e.MouseMove(100, 100); });
        at(4, [](HeadlessEventSource& e) { e.MouseMove(110, 95); }); // a short move
        at(5, [](HeadlessEventSource& e) {
            e.MouseDown(110, 95, 1);
            e.MouseUp(110, 95, 1);
            e.MouseDown(110, 95, 2);
            e.MouseUp(110, 95, 1);
        });
        at(40, [](HeadlessEventSource& e) { e.MouseMove(600, 20); }); // after a long gap, a long move
        at(41, [](HeadlessEventSource& e) {
            e.MouseDown(600, 20, -1);
            e.MouseMove(590, 30);
            e.MouseUp(590, 30, -1);
            e.MouseDown(10, 400, 3);
            e.MouseUp(10, 400, 3);
            e.Wheel(-2);
        });
        at(60, [](HeadlessEventSource& e) {
            e.KeyDown('S');
            e.KeyUp('S');
            e.KeyDown('F');
            e.KeyUp('F');
            e.Text("h\xC3\xA9!");
        });
        at(70, [](HeadlessEventSource& e) { e.KeyDown('D'); });
        app.script.emplace(90, [](SessionApp& a) {
            // The yes button of the dialog opened by "D", wherever it was laid out.
            Dialog* dialog = dynamic_cast<Dialog*>(a.FindDialog(kDialogId));
            ASSERT_NE(dialog, nullptr);
            const IntPoint at = dialog->mYesButton->GetScreenPosition();
            auto& e = static_cast<HeadlessEventSource&>(a.Events());
            e.MouseMove(at.mX + 2, at.mY + 2);
            e.MouseDown(at.mX + 2, at.mY + 2, 1);
            e.MouseUp(at.mX + 2, at.mY + 2, 1);
        });
        at(120, [](HeadlessEventSource& e) { e.KeyDown('R'); });
        at(200, [](HeadlessEventSource& e) { e.Close(); });
    }

    std::vector<std::string> Record(const std::function<void(SessionApp&)>& script = Script) {
        auto app = Make("-record");
        script(*app);
        app->InitializeApplication();
        app->RunApplication();
        EXPECT_GT(app->drawCalls, 0);
        return app->log;
    }

    struct Replay {
        std::vector<std::string> log;
        DemoRecorder::Outcome outcome = DemoRecorder::Outcome::None;
        std::int32_t updates = 0;
        int draws = 0;
        std::vector<std::uint32_t> liveSeeds;
        bool fullScreenImpossible = false;
    };

    Replay Play() {
        auto app = Make("-play");
        app->InitializeApplication();
        Events().Text("M"); // fast-forward to the end
        app->RunApplication();
        Replay replay;
        replay.log = app->log;
        replay.outcome = static_cast<DemoRecorder*>(app->GetDemoSync())->GetOutcome();
        replay.updates = app->GetUpdateCount();
        replay.draws = app->drawCalls;
        replay.liveSeeds = app->liveSeeds;
        replay.fullScreenImpossible = app->IsFullScreenImpossible();
        return replay;
    }
};

TEST_F(DemoRoundTripTest, ScriptedSessionReplaysUpdateForUpdateAndTwiceAlike) {
    WriteWorld(3, "abc");
    const std::vector<std::string> recorded = Record();
    // What the script must have reached, so that the comparison below means something.
    const std::vector<std::string> expectedParts = {
        "5 down 110 95 0 1",  "5 down 110 95 0 2", "41 down 600 20 1 1", "41 drag 590 30",
        "41 down 10 400 2 1", "41 wheel -2",       "60 setting 1 3",     "60 file 1 3 97",
        "60 char 233",        "70 keydown 68",     "90 button 2007",
    };
    for (const std::string& part : expectedParts)
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), part), recorded.end()) << part;

    // The world changes after the recording: the replay still sees the recorded values.
    WriteWorld(9, "zz");
    const Replay first = Play();
    EXPECT_EQ(first.outcome, DemoRecorder::Outcome::Closed);
    EXPECT_EQ(first.log, recorded);
    ASSERT_EQ(first.liveSeeds.size(), 1u);
    EXPECT_EQ(std::count(first.log.begin(), first.log.end(), "120 seed " + std::to_string(first.liveSeeds[0])), 0)
        << "the replay's clock offered another seed, and the recorded one was taken";
    EXPECT_EQ(first.draws, 0) << "a fast-forward to the end draws nothing while the clock stands";
    const Replay second = Play();
    EXPECT_EQ(second.log, first.log);
    EXPECT_EQ(second.updates, first.updates);
}

// Recorded where the window system refused full screen (no window manager grants it): the run
// fell back to a window at its start and later asked for full screen again in vain. The replay,
// in a window from its start, follows the recorded fallback and plays to the recorded close,
// any number of times.
TEST_F(DemoRoundTripTest, ARunRefusedFullScreenReplaysWithItsFallBackToAWindow) {
    WriteWorld(3, "abc");
    ASSERT_TRUE(Make("")->WriteRegistryNumber("ScreenMode", 1));
    Window().SetRefuseFullScreen(true);
    const std::vector<std::string> recorded = Record([](SessionApp& app) {
        auto at = [&app](std::int32_t update, std::function<void(HeadlessEventSource&)> push) {
            app.script.emplace(update, [push](SessionApp& a) { push(static_cast<HeadlessEventSource&>(a.Events())); });
        };
        at(3, [](HeadlessEventSource& e) { e.MouseMove(100, 100); });
        at(10, [](HeadlessEventSource& e) { e.KeyDown('W'); });
        at(20, [](HeadlessEventSource& e) { e.KeyDown('S'); });
        at(30, [](HeadlessEventSource& e) { e.Close(); });
    });
    const std::vector<std::string> expectedParts = {"3 move 100 100", "10 windowed 1", "20 setting 1 3"};
    for (const std::string& part : expectedParts)
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), part), recorded.end()) << part;

    // The replay asks no window system: one that would grant full screen changes nothing.
    Window().SetRefuseFullScreen(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Replay replay = Play();
        EXPECT_EQ(replay.outcome, DemoRecorder::Outcome::Closed);
        EXPECT_EQ(replay.log, recorded);
        EXPECT_TRUE(replay.fullScreenImpossible) << "the recorded refusal holds for the replay's rest";
    }
}

} // namespace
} // namespace Orvel::Test
