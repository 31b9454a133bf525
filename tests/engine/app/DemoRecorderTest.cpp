/*
 * Records window messages, outside values and screen modes at chosen update counts, saves them as
 * a demo file and replays that file into a second application. Record moves the update count by
 * hand and calls the recorder. Play hands out the due events before each update for as long as the
 * player allows one, and a widget covering the application logs the input it gets. EventHeaders
 * decodes the recorded bits separately, so the written form and the replayed effect are checked
 * apart. Tests of outside values call the Replay methods themselves, at the recorded updates and
 * in the recorded order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/DemoEventStream.h"
#include "engine/app/DemoRecorder.h"
#include "engine/common/Buffer.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

// Needed ahead because the widget refers to the application and the application owns the widget;
// the body of Log has to wait until RecorderApp is complete.
class RecorderApp;

// A full-screen widget that writes every input it receives, stamped with the update count.
class InputLog : public Widget {
public:
    // The wish for focus is set here because the application gives this widget the keyboard focus
    // as it is built, so that keys and characters arrive.
    explicit InputLog(RecorderApp& app) : mApp(app) { mWantsFocus = true; }
    void OnMouseMove(std::int32_t x, std::int32_t y) override { Log("move", x, y); }
    void OnMouseDrag(std::int32_t x, std::int32_t y) override { Log("drag", x, y); }
    void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("down", x, y, button, count);
    }
    void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("up", x, y, button, count);
    }
    void OnMouseWheel(std::int32_t delta) override { Log("wheel", delta); }
    void OnMouseLeave() override { Log("leave"); }
    void OnKeyDown(std::int32_t key) override { Log("keydown", key); }
    void OnKeyUp(std::int32_t key) override { Log("keyup", key); }
    void OnChar(char16_t ch) override { Log("char", ch); }

    template <typename... Args>
    void Log(const char* event, Args... args);

private:
    RecorderApp& mApp;
};

// The application the recorder and the player work on, never initialised (no window,
// display or sound); the test moves its update count as the loop would.
class RecorderApp : public TestApp {
public:
    // The widget covers the whole application area, so pointer input inside it lands in the log. A
    // position outside, such as 5000, 70, leaves no line.
    explicit RecorderApp(AppEnvironment environment) : TestApp(std::move(environment)) {
        mLog.SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(&mLog);
        GetWidgetManager().SetKeyboardFocus(&mLog);
    }
    // Members of this class are destroyed before the base class, so the widget has to leave the
    // manager here; otherwise the manager would be left with a pointer to a dead widget.
    ~RecorderApp() override { GetWidgetManager().RemoveChild(&mLog); }
    RecorderApp(const RecorderApp&) = delete;
    RecorderApp& operator=(const RecorderApp&) = delete;

    // Sets the count and runs no update, so what a test sees comes from the recorder or player
    // alone.
    void StepTo(std::int32_t update) { mUpdateCount = update; }

    // Declared before the widget that writes to it, so it is destroyed after it.
    std::vector<std::string> log;
    using OrvelAppBase::mMouseInside;
    using OrvelAppBase::mRefreshRate;

private:
    InputLog mLog{*this};
};

// Gives lines such as "4 down 50 60 0 1": the update, the event, then the arguments in order. The
// cast to long long prints a character as its number, so u'x' is logged as 120.
template <typename... Args>
void InputLog::Log(const char* event, Args... args) {
    std::string line = std::to_string(mApp.GetUpdateCount()) + " " + event;
    ((line += " " + std::to_string(static_cast<long long>(args))), ...);
    mApp.log.push_back(line);
}

WindowMessage Mouse(std::uint32_t code, int x, int y) {
    return {code, 0, MakePointParam(x, y)};
}
WindowMessage Plain(std::uint32_t code, std::uintptr_t wParam = 0) {
    return {code, wParam, 0};
}
// The signed delta belongs in the high word of wParam, 120 to a notch. Going through 16 unsigned
// bits keeps a negative value from spilling into higher bits: -240 becomes 0xFF10 and fills bits
// 16 to 31.
WindowMessage Wheel(int notchesTimes120) {
    return {WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(notchesTimes120)) << 16,
            MakePointParam(10, 10)};
}

// What the recording side does at one update count.
using RecordStep = std::function<void(DemoRecorder&)>;

// Several steps may share an update and run in list order. The updates must not go down, since a
// stream stores the distance from the event before and cannot express a negative one.
struct Timed {
    std::int32_t update;
    RecordStep step;
};

// The list is captured by value because the step runs later, inside Record, when the argument is
// gone. With mainWindow false the messages are passed as those of another window.
RecordStep Messages(std::vector<WindowMessage> messages, bool mainWindow = true) {
    return [messages, mainWindow](DemoRecorder& recorder) {
        for (const WindowMessage& message : messages)
            recorder.RecordMessage(message, mainWindow);
    };
}

class DemoRecorderTest : public AppFixture {
protected:
    // Recording and replay both take their application from here and so share the product version;
    // a demo file for another version would be refused.
    std::unique_ptr<RecorderApp> Make() {
        auto app = std::make_unique<RecorderApp>(Environment());
        app->mProductName = "OrvelTest";
        app->mProductVersion = "1.0";
        return app;
    }

    std::string DemoPath() const { return (mFolder.Path() / "case.dmo").string(); }

    // Records the steps after the screen mode at update 0, the way a run starts, and saves
    // the file. The recording's own log is kept: the replay must give the same.
    void Record(const std::vector<Timed>& steps) {
        auto app = Make();
        DemoRecorder recorder(*app);
        // The first flag stands for recording, the second for playing; Play passes them the other
        // way round.
        recorder.SetMode(true, false);
        // A replay takes the first screen mode before its first update, so it has to be the first
        // event. Play checks for these same two values, true and 60.
        recorder.RecordDisplayMode(true, 60);
        for (const Timed& timed : steps) {
            app->StepTo(timed.update);
            timed.step(recorder);
        }
        // Kept for EventHeaders, as the recorder ends with this method.
        recordedStream = recorder.GetStream().Bits();
        recorder.WriteDemoFile(DemoPath());
        ASSERT_TRUE(recorder.GetErrorText().empty()) << recorder.GetErrorText();
    }

    // Plays the saved file as the loop does: the due events, then an update when the gate
    // lets one run, until the stream ends or the application shuts down.
    void Play(RecorderApp& app, DemoRecorder& player) {
        player.SetMode(false, true);
        player.SetStopAtStreamEnd(true);
        std::string error;
        ASSERT_TRUE(player.ReadDemoFile(DemoPath(), error)) << error;
        const auto [windowed, refresh] = player.ReplayInitialDisplayMode();
        EXPECT_TRUE(windowed);
        EXPECT_EQ(refresh, 60);
        // The bound of 10000 makes a replay that does not end stop all the same, so the checks
        // after it can fail instead of the run hanging.
        for (int guard = 0; guard < 10000 && !app.IsShuttingDown(); ++guard) {
            player.PlayDueEvents();
            // Asked after the events and before the count moves, because an event may shut the
            // application down. A close at update 9 therefore leaves the count at 9.
            if (app.IsShuttingDown() || !player.MayRunUpdate(app.GetUpdateCount()))
                break;
            app.StepTo(app.GetUpdateCount() + 1);
        }
    }

    // Form and code of every event of the recorded stream after the screen mode, fillers
    // included, read with the stream's own reader.
    std::vector<std::string> EventHeaders() const {
        DemoEventStream stream;
        // The reader gets a copy and rewinds that, so the recorded bits stay as they were.
        stream.Bits() = recordedStream;
        stream.RewindForPlayback();
        std::vector<std::string> headers;
        // The payload sizes of the events these tests write, to step over them.
        const auto payloadBits = [](bool shortForm, std::int32_t code) -> std::int32_t {
            // 12 bits hold the two offsets of a short move; a short button has 1 bit for down and
            // 3 for the click code.
            if (shortForm)
                return code == DemoEventStream::kShortMove ? 12 : 4;
            switch (code) {
                case DemoEventStream::kPosition:
                    return 32;
                case DemoEventStream::kActivate:
                    return 1;
                case DemoEventStream::kMinimize:
                case DemoEventStream::kKeyDown:
                case DemoEventStream::kKeyUp:
                case DemoEventStream::kWheel:
                    return 8;
                case DemoEventStream::kChar:
                    return 17;
                case DemoEventStream::kDisplayMode:
                    // One byte for windowed and one for the refresh rate.
                    return 16;
                default:
                    // Covers events without a payload, such as the close and the filler, and also
                    // the synchronised values, whose size depends on their content and is worked
                    // out in SkipPayload.
                    return 0;
            }
        };
        std::int32_t update = 0;
        while (true) {
            // Reading at a far update finds the next event whatever its gap.
            (void)stream.ReadHeader(update);
            // ReadHeader also returns false for an event that is merely not due, but then it holds
            // the header, and its update and code can be read. A header still needed after the
            // call means that the stream has no further event.
            if (stream.HeaderNeeded())
                break;
            update = stream.EventUpdateCount();
            // The form is part of the text because the codes overlap: long 0 is an absolute
            // position, short 0 a relative move.
            headers.push_back(std::to_string(update) + (stream.IsShortForm() ? " short " : " long ") +
                              std::to_string(stream.Code()));
            // The payload has to be skipped to the exact bit, or the next header would be read out
            // of the middle of it.
            SkipPayload(stream, payloadBits(stream.IsShortForm(), stream.Code()));
            stream.ConsumeHeader();
        }
        return headers;
    }

    // Steps over a payload: fixed bits, or the synchronised values' found bits and blocks.
    static void SkipPayload(DemoEventStream& stream, std::int32_t fixedBits) {
        Buffer& bits = stream.Bits();
        if (fixedBits > 0)
            (void)bits.GetBits(fixedBits, false);
        if (stream.IsShortForm())
            return;
        // A block is a 32-bit byte count followed by that many bytes. A failed assertion leaves
        // just this lambda, so the switch below carries on to its break.
        const auto skipBlock = [&stream] { ASSERT_TRUE(stream.SkipBytes(stream.Bits().GetInt32())); };
        switch (stream.Code()) {
            case DemoEventStream::kSettingRead:
                // The first bit says whether the setting was found; its type and data follow only
                // then, so a setting that was not found takes a single bit.
                if (bits.GetBits(1, false) == 1) {
                    (void)bits.GetInt32();
                    skipBlock();
                }
                break;
            case DemoEventStream::kSettingWrite:
                (void)bits.GetBits(1, false);
                break;
            case DemoEventStream::kFile:
                // A file that was not found is likewise one zero bit with no block behind it.
                if (bits.GetBits(1, false) == 1)
                    skipBlock();
                break;
            case DemoEventStream::kBlock:
                // No found bit here: a synchronised block is written whatever it holds.
                skipBlock();
                break;
            default:
                break;
        }
    }

    // Filled by Record; EventHeaders must not be called before it.
    Buffer recordedStream;
};

// Headers and log are separate lists and may differ in length: a position that did not change can
// be recorded without the widget seeing a move, and input outside the widget leaves no line.
struct EventCase {
    const char* name;
    std::vector<Timed> steps;
    // The events after the screen mode: "update form code".
    std::vector<std::string> headers;
    // What the widget received in the replay.
    std::vector<std::string> log;
    // Checks of the application and the player after the replay.
    std::function<void(RecorderApp&, DemoRecorder&)> check;
};

class DemoEventCodeTest : public DemoRecorderTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DemoEventCodeTest, RecordedEventReplaysIntoTheWidgetsAndTheApplication) {
    const EventCase& c = GetParam();
    Record(c.steps);
    std::vector<std::string> headers = EventHeaders();
    ASSERT_FALSE(headers.empty());
    // Record writes this event itself, ahead of the steps. It is removed next, so the cases list
    // their own events alone.
    EXPECT_EQ(headers.front(), "0 long 23") << "the screen mode comes first";
    headers.erase(headers.begin());
    EXPECT_EQ(headers, c.headers);

    // A new application, so its log and state come from the replay and not from the recording.
    auto app = Make();
    DemoRecorder player(*app);
    Play(*app, player);
    EXPECT_EQ(app->log, c.log);
    if (c.check)
        c.check(*app, player);
    // Asked of every case, since a replay that lost step could still have logged the right input
    // before it stopped.
    EXPECT_NE(player.GetOutcome(), DemoRecorder::Outcome::Damaged) << player.GetErrorText();
}

std::vector<EventCase> EventCases() {
    using Outcome = DemoRecorder::Outcome;
    // The outcome is captured by value, because the returned check runs long after this function
    // has ended.
    const auto endsWith = [](Outcome outcome) {
        return [outcome](RecorderApp&, DemoRecorder& player) { EXPECT_EQ(player.GetOutcome(), outcome); };
    };
    return {
        {"ShortMoveByThirtyOne",
         {{2, Messages({Mouse(WM_MOUSEMOVE, 100, 100)})}, {3, Messages({Mouse(WM_MOUSEMOVE, 131, 69)})}},
         {"2 long 0", "3 short 0"},
         {"2 move 100 100", "3 move 131 69"},
         [](RecorderApp&, DemoRecorder& player) {
             // The short form holds offsets, which the player adds to the position it kept: 100 +
             // 31 and 100 - 31.
             EXPECT_EQ(player.MousePosition(), std::make_pair(131, 69));
             EXPECT_EQ(player.GetOutcome(), Outcome::StreamEnded);
         }},
        {"MoveByThirtyTwoIsLongAndAbsolute",
         {{2, Messages({Mouse(WM_MOUSEMOVE, 100, 100)})}, {3, Messages({Mouse(WM_MOUSEMOVE, 100, 132)})}},
         {"2 long 0", "3 long 0"},
         {"2 move 100 100", "3 move 100 132"},
         {}},
        {"UnmovedPointerStillHandsItsPosition",
         {{1, Messages({Mouse(WM_MOUSEMOVE, 20, 20), Mouse(WM_MOUSEMOVE, 20, 20)})}},
         {"1 short 0", "1 short 0"},
         {"1 move 20 20"},
         {}},
        {"PositionsBeyond4095AndNegativeKeepTheirValue",
         {{1, Messages({Mouse(WM_MOUSEMOVE, 5000, 70)})}, {2, Messages({Mouse(WM_MOUSEMOVE, -40, -3)})}},
         {"1 long 0", "2 long 0"},
         {},
         [](RecorderApp&, DemoRecorder& player) { EXPECT_EQ(player.MousePosition(), std::make_pair(-40, -3)); }},
        {"LeftButtonAndDoubleClick",
         {{4, Messages({Mouse(WM_LBUTTONDOWN, 50, 60), Mouse(WM_LBUTTONUP, 50, 60), Mouse(WM_LBUTTONDBLCLK, 50, 60),
                        Mouse(WM_LBUTTONUP, 50, 60)})}},
         {"4 long 0", "4 short 1", "4 short 0", "4 short 1", "4 short 0", "4 short 1", "4 short 0", "4 short 1"},
         // A held button turns the unmoved position of the next message into a drag.
         {"4 move 50 60", "4 down 50 60 0 1", "4 drag 50 60", "4 up 50 60 0 1", "4 down 50 60 0 2", "4 drag 50 60",
          "4 up 50 60 0 1"},
         {}},
        {"RightButtonDoubleClickAndMiddleButton",
         {{5, Messages({Mouse(WM_RBUTTONDOWN, 30, 30), Mouse(WM_RBUTTONUP, 30, 30), Mouse(WM_RBUTTONDBLCLK, 30, 30),
                        Mouse(WM_RBUTTONUP, 30, 30), Mouse(WM_MBUTTONDOWN, 30, 30), Mouse(WM_MBUTTONUP, 30, 30)})}},
         {"5 short 0", "5 short 1", "5 short 0", "5 short 1", "5 short 0", "5 short 1", "5 short 0", "5 short 1",
          "5 short 0", "5 short 1", "5 short 0", "5 short 1"},
         {"5 move 30 30", "5 down 30 30 1 1", "5 drag 30 30", "5 up 30 30 1 1", "5 down 30 30 1 2", "5 drag 30 30",
          "5 up 30 30 1 1", "5 down 30 30 2 1", "5 drag 30 30", "5 up 30 30 2 1"},
         {}},
        {"WheelInNotchesTruncatedTowardZero",
         {{6,
           [](DemoRecorder& r) {
               // The wheel messages add no position event of their own, so the pointer has to be
               // brought onto the widget first.
               r.RecordMessage(Mouse(WM_MOUSEMOVE, 10, 10), true);
               r.RecordMessage(Wheel(-240), true);
               // 359 / 120 is just under 3 and counts as 2, where rounding to the nearest would
               // give 3.
               r.RecordMessage(Wheel(359), true);
               // Less than one notch is still recorded, as 0; rounding down would give -1.
               r.RecordMessage(Wheel(-119), true);
           }}},
         {"6 short 0", "6 long 21", "6 long 21", "6 long 21"},
         {"6 move 10 10", "6 wheel -2", "6 wheel 2", "6 wheel 0"},
         {}},
        {"KeysDownAndUpSystemKeysToo",
         {{7, Messages({Plain(WM_KEYDOWN, 'A'), Plain(WM_SYSKEYDOWN, 0x12), Plain(WM_KEYUP, 'A'),
                        Plain(WM_SYSKEYUP, 0x12)})}},
         {"7 long 3", "7 long 3", "7 long 4", "7 long 4"},
         {"7 keydown 65", "7 keydown 18", "7 keyup 65", "7 keyup 18"},
         {}},
        {"SixteenBitCharacters",
         {{8, Messages({Plain(WM_CHAR, u'x'), Plain(WM_CHAR, 0xE9), Plain(WM_CHAR, 0x20AC)})}},
         {"8 long 5", "8 long 5", "8 long 5"},
         {"8 char 120", "8 char 233", "8 char 8364"},
         {}},
        {"MinimiseMutesAndRestoreUnmutes",
         {{3, Messages({Plain(WM_SIZE, SIZE_MINIMIZED)})}, {5, Messages({Plain(WM_SIZE, SIZE_RESTORED)})}},
         {"3 long 2", "5 long 2"},
         {},
         [](RecorderApp& app, DemoRecorder&) {
             EXPECT_FALSE(app.IsMinimized());
             EXPECT_EQ(app.GetAutoMuteCount(), 0) << "the mute of the minimise was popped by the restore";
         }},
        {"MinimisedStaysMinimised",
         {{3, Messages({Plain(WM_SIZE, SIZE_MINIMIZED)})}},
         {"3 long 2"},
         {},
         [](RecorderApp& app, DemoRecorder&) {
             EXPECT_TRUE(app.IsMinimized());
             EXPECT_EQ(app.GetAutoMuteCount(), 2) << "the minimise's own and the lost focus's";
         }},
        {"DeactivationOfTheMainWindowOnly",
         {{2, Messages({Plain(WM_ACTIVATEAPP, 0)}, false)}, {4, Messages({Plain(WM_ACTIVATEAPP, 0)})}},
         {"4 long 1"},
         {},
         [](RecorderApp& app, DemoRecorder&) { EXPECT_FALSE(app.IsActive()); }},
        {"CloseEndsTheReplay",
         {{9, Messages({Plain(WM_CLOSE)})}, {12, Messages({Plain(WM_KEYDOWN, 'Z')})}},
         {"9 long 6", "12 long 3"},
         {},
         [](RecorderApp& app, DemoRecorder& player) {
             // The key recorded at 12 must not arrive any more, which is why this case expects an
             // empty log.
             EXPECT_TRUE(app.IsShuttingDown());
             EXPECT_EQ(app.GetUpdateCount(), 9);
             EXPECT_EQ(player.GetOutcome(), Outcome::Closed);
         }},
        {"PointerEntersAndLeaves",
         {{2, Messages({Mouse(WM_MOUSEMOVE, 40, 40)})},
          {3, [](DemoRecorder& r) { r.RecordMouseInside(true); }},
          {6, [](DemoRecorder& r) { r.RecordMouseInside(false); }}},
         {"2 long 0", "3 long 7", "6 long 8"},
         {"2 move 40 40", "6 leave"},
         [](RecorderApp& app, DemoRecorder&) { EXPECT_FALSE(app.mMouseInside); }},
        {"PointerEnteredStaysInside",
         {{3, [](DemoRecorder& r) { r.RecordMouseInside(true); }}},
         {"3 long 7"},
         {},
         [](RecorderApp& app, DemoRecorder&) { EXPECT_TRUE(app.mMouseInside); }},
        {"LoadingFinished",
         {{11, [](DemoRecorder& r) { r.RecordLoadingFinished(); }}},
         {"11 long 9"},
         {},
         [](RecorderApp&, DemoRecorder& player) { EXPECT_TRUE(player.HasPlayedLoadingFinished()); }},
        {"DisplayModeLaterInTheRun",
         {{13, [](DemoRecorder& r) { r.RecordDisplayMode(false, 75); }}},
         {"13 long 23"},
         {},
         [](RecorderApp& app, DemoRecorder&) {
             EXPECT_FALSE(app.IsWindowedWish());
             EXPECT_EQ(app.mRefreshRate.load(), 75);
         }},
        {"FortyQuietUpdatesAreTwoFillersAndAGapOfTen",
         {{40, Messages({Plain(WM_KEYDOWN, 'K')})}},
         {"15 long 31", "30 long 31", "40 long 3"},
         {"40 keydown 75"},
         {}},
        {"GapOfExactlyFifteenNeedsNoFiller",
         {{15, Messages({Plain(WM_KEYDOWN, 'K')})}, {31, Messages({Plain(WM_KEYUP, 'K')})}},
         {"15 long 3", "30 long 31", "31 long 4"},
         {"15 keydown 75", "31 keyup 75"},
         {}},
        {"CrashFillerRunsTheReplayUpToTheCrash",
         {{2, Messages({Plain(WM_KEYDOWN, 'C')})}, {50, [](DemoRecorder& r) { r.WriteCrashFiller(); }}},
         {"2 long 3", "17 long 31", "32 long 31", "47 long 31", "50 long 31"},
         {"2 keydown 67"},
         [endsWith](RecorderApp& app, DemoRecorder& player) {
             endsWith(Outcome::StreamEnded)(app, player);
             // The steps of 15 from the key at 2 reach 47, and a last filler with gap 3 reaches
             // 50. Without fillers the key would be the last event, and the stream would not tell
             // how long the run went on.
             EXPECT_EQ(app.GetUpdateCount(), 50);
         }},
    };
}

// The case names become part of the test names, so they must be unique and keep to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Codes, DemoEventCodeTest, ::testing::ValuesIn(EventCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The synchronised values: what the recording took from outside comes back in the replay,
// whatever the outside says then.
TEST_F(DemoRecorderTest, SynchronisedValuesComeBackInTheirOrder) {
    const std::vector<std::uint8_t> fileBytes = {1, 2, 3, 250};
    Buffer block;
    block.PutInt32(-7);
    block.PutString("block text");
    // The steps run inside this call, so those that capture the file bytes and the block by
    // reference still find them alive.
    Record({
        {3,
         [](DemoRecorder& r) {
             r.RecordSettingRead(RecordedSetting{4, {9, 8, 7, 6}});
         }},
        {3, [](DemoRecorder& r) { r.RecordSettingRead(std::nullopt); }},
        {4, [](DemoRecorder& r) { r.RecordSettingWrite(true); }},
        {4, [](DemoRecorder& r) { r.RecordSettingWrite(false); }},
        {5, [&](DemoRecorder& r) { r.RecordFile(std::span<const std::uint8_t>(fileBytes)); }},
        {5, [](DemoRecorder& r) { r.RecordFile(std::nullopt); }},
        {6, [&](DemoRecorder& r) { r.SyncBlock(block); }},
        {40, [](DemoRecorder& r) { r.RecordMessage(Plain(WM_CLOSE), true); }},
    });
    // From the block at 6 to the close at 40 there are 34 updates: fillers at 21 and 36, then a
    // gap of 4.
    EXPECT_EQ(EventHeaders(),
              (std::vector<std::string>{"0 long 23", "3 long 11", "3 long 11", "4 long 12", "4 long 12", "5 long 15",
                                        "5 long 15", "6 long 18", "21 long 31", "36 long 31", "40 long 6"}));

    auto app = Make();
    DemoRecorder player(*app);
    // Play is no use for this test: its input player would meet the values and stop as damaged.
    // The test asks for each value itself, at the update it was recorded at.
    player.SetMode(false, true);
    std::string error;
    ASSERT_TRUE(player.ReadDemoFile(DemoPath(), error)) << error;
    (void)player.ReplayInitialDisplayMode();
    app->StepTo(3);
    const std::optional<RecordedSetting> found = player.ReplaySettingRead();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->type, 4u);
    EXPECT_EQ(found->data, (std::vector<std::uint8_t>{9, 8, 7, 6}));
    // Two reads share update 3, and the order of the calls alone decides which one comes back:
    // first the found setting, then the missing one.
    EXPECT_FALSE(player.ReplaySettingRead().has_value());
    app->StepTo(4);
    EXPECT_TRUE(player.ReplaySettingWrite());
    EXPECT_FALSE(player.ReplaySettingWrite());
    app->StepTo(5);
    Buffer read;
    // Other content is put in first to show that the replay replaces it and does not append.
    read.PutString("what the disk holds now");
    ASSERT_TRUE(player.ReplayFile(read));
    EXPECT_EQ(std::vector<std::uint8_t>(read.DataStart(), read.DataStart() + read.DataSizeBytes()), fileBytes);
    EXPECT_FALSE(player.ReplayFile(read)) << "the recording found no file";
    app->StepTo(6);
    Buffer replayed;
    replayed.PutString("live value");
    // The same call serves both directions: while recording it stores the caller's block in the
    // stream, while playing it overwrites the caller's block with the stored one.
    player.SyncBlock(replayed);
    replayed.RewindRead();
    EXPECT_EQ(replayed.GetInt32(), -7);
    EXPECT_EQ(replayed.GetString(), "block text");
    EXPECT_NE(player.GetOutcome(), DemoRecorder::Outcome::Damaged);
    // The close is 34 updates on; the input player gets there.
    for (std::int32_t update = 6; update <= 40 && !app->IsShuttingDown(); ++update) {
        app->StepTo(update);
        // Called at each update on the way, so the fillers at 21 and 36 are taken before the close
        // is due.
        player.PlayDueEvents();
    }
    EXPECT_EQ(player.GetOutcome(), DemoRecorder::Outcome::Closed);
}

// A game that changes the screen mode after its first seed records a second mode event there;
// the replay takes it at the same place, so the seed behind it comes back. A mode met where a
// value is due means the replay lost step.
TEST_F(DemoRecorderTest, LaterScreenModesAreTakenWhereTheyWereRecorded) {
    // Makes a new block each time, because SyncBlock overwrites the one it is given during a
    // replay.
    const auto seed = [](std::int32_t value) {
        Buffer block;
        block.PutInt32(value);
        return block;
    };
    Buffer first = seed(1234);
    Buffer second = seed(5678);
    // All three events fall on update 0, so nothing but their order in the stream tells them
    // apart.
    Record({{0, [&](DemoRecorder& r) { r.SyncBlock(first); }},
            {0, [](DemoRecorder& r) { r.RecordDisplayMode(false, 75); }},
            {0, [&](DemoRecorder& r) { r.SyncBlock(second); }}});
    for (const bool modeTaken : {true, false}) {
        SCOPED_TRACE(modeTaken ? "mode taken" : "mode skipped");
        auto app = Make();
        DemoRecorder player(*app);
        player.SetMode(false, true);
        std::string error;
        ASSERT_TRUE(player.ReadDemoFile(DemoPath(), error)) << error;
        EXPECT_EQ(player.ReplayInitialDisplayMode(), std::make_pair(true, 60));
        // Starts from 0, so a 1234 read back can only come from the recording.
        Buffer value = seed(0);
        player.SyncBlock(value);
        value.RewindRead();
        EXPECT_EQ(value.GetInt32(), 1234);
        // Without this call the mode event is still the next one in the stream when the second
        // value is asked for, and the codes do not match.
        if (modeTaken)
            player.ReplayDisplayMode();
        value = seed(0);
        player.SyncBlock(value);
        value.RewindRead();
        if (modeTaken) {
            EXPECT_EQ(value.GetInt32(), 5678);
            EXPECT_NE(player.GetOutcome(), DemoRecorder::Outcome::Damaged);
        } else {
            EXPECT_EQ(player.GetOutcome(), DemoRecorder::Outcome::Damaged);
        }
    }
}

// A synchronised value met where the replay expects input (or input where it reads a value)
// means the replay lost step: playback stops with the damaged-file text.
TEST_F(DemoRecorderTest, ValueMetByTheInputPlayerStopsPlaybackAsDamaged) {
    // Input still follows the value here, at update 10. Where values are the last events of a
    // stream, as in the test after this one, the outcome is Ended and not Damaged.
    Record({{3, [](DemoRecorder& r) { r.RecordSettingWrite(true); }},
            {10, [](DemoRecorder& r) { r.RecordMessage(Plain(WM_KEYDOWN, 'A'), true); }}});
    auto app = Make();
    DemoRecorder player(*app);
    Play(*app, player);
    EXPECT_EQ(player.GetOutcome(), DemoRecorder::Outcome::Damaged);
    EXPECT_EQ(player.GetErrorText(), "Invalid demo file.");
    // The replay stops at the value's own update and does not reach the key at 10.
    EXPECT_EQ(app->GetUpdateCount(), 3);
    EXPECT_TRUE(app->IsShuttingDown());
}

// A recorded run that shut itself down (its own quit, not the window's close) leaves the
// values its shutdown wrote at its last update: the replay ends there too, and its shutdown
// reads them.
TEST_F(DemoRecorderTest, RunThatEndedByItselfEndsTheReplayAndItsShutdownReadsTheValues) {
    // No close is recorded: after the key at 3 there are just two values left, both at update 9.
    Record({{3, [](DemoRecorder& r) { r.RecordMessage(Plain(WM_KEYDOWN, 'A'), true); }},
            {9, [](DemoRecorder& r) { r.RecordSettingWrite(true); }},
            {9, [](DemoRecorder& r) { r.RecordSettingWrite(false); }}});
    auto app = Make();
    DemoRecorder player(*app);
    Play(*app, player);
    EXPECT_EQ(app->log, (std::vector<std::string>{"3 keydown 65"}));
    EXPECT_EQ(app->GetUpdateCount(), 9);
    EXPECT_TRUE(app->IsShuttingDown());
    EXPECT_EQ(player.GetOutcome(), DemoRecorder::Outcome::Ended);
    // These calls play the part of the application's shutdown. The player must have stopped in
    // front of the values without reading past them, or true and then false could not come back
    // here.
    EXPECT_TRUE(player.ReplaySettingWrite());
    EXPECT_FALSE(player.ReplaySettingWrite());
    EXPECT_EQ(player.GetOutcome(), DemoRecorder::Outcome::Ended) << "the values matched";
    // Both values have been read by now, so nothing is left in the stream.
    EXPECT_TRUE(player.HasStreamEnded());
}

} // namespace
} // namespace Orvel::Test
