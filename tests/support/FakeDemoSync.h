/*
 * Stands in for the demo recorder in tests by holding recorded answers in memory as typed events.
 * Record calls append to the log, and replay calls take from the front of the script, so replaying
 * code has to ask in the order in which the events were logged. ReplayLog turns a finished
 * recording into a script and switches the mode, so one object can serve both halves of a round
 * trip. The mode flags steer only SyncBlock and WriteDemoFile; the other record and replay calls
 * act in either mode. The public fields are both the settings a test makes and the results it
 * reads.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/DemoSync.h"
#include "engine/common/Buffer.h"

namespace Orvel::Test {

// A demo recorder without a stream: recording appends every event to a log in order;
// playing takes the answers from a script in order, which a test fills (often from the
// log of a recording run).
class FakeDemoSync final : public DemoSync {
public:
    // The event types have equality so that a test can compare whole logs: a variant compares the
    // held kind first, then the value.
    struct Block {
        std::vector<std::uint8_t> bytes;
        friend bool operator==(const Block&, const Block&) = default;
    };
    // An absent value differs from zero bytes: ReplayFile returns false for the first and true for
    // the second.
    struct File {
        std::optional<std::vector<std::uint8_t>> bytes;
        friend bool operator==(const File&, const File&) = default;
    };
    struct SettingRead {
        std::optional<RecordedSetting> value;
        // Compares the type and data of the setting by hand. Two absent values are equal, an
        // absent and a present one are not, and the values are dereferenced only when both are
        // there.
        friend bool operator==(const SettingRead& a, const SettingRead& b) {
            return a.value.has_value() == b.value.has_value() &&
                   (!a.value || (a.value->type == b.value->type && a.value->data == b.value->data));
        }
    };
    struct SettingWrite {
        bool succeeded = false;
        friend bool operator==(const SettingWrite&, const SettingWrite&) = default;
    };
    struct DisplayMode {
        bool windowed = true;
        std::int32_t refreshRate = 0;
        friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
    };
    // Carries no data, so any two are equal; what counts is its place in the log.
    struct LoadingFinished {
        friend bool operator==(const LoadingFinished&, const LoadingFinished&) = default;
    };
    struct Message {
        Platform::WindowMessage message;
        bool mainWindow = true;
        friend bool operator==(const Message&, const Message&) = default;
    };
    struct MouseInside {
        bool inside = false;
        friend bool operator==(const MouseInside&, const MouseInside&) = default;
    };
    using Event =
        std::variant<Block, File, SettingRead, SettingWrite, DisplayMode, LoadingFinished, Message, MouseInside>;

    bool recording = false;
    bool playing = false;
    bool closeRequested = false;
    std::vector<Event> log;   // what recording wrote
    std::deque<Event> script; // what playing reads
    // Set by the test; taking events from the script does not change it.
    bool loadingFinishedPlayed = false;
    // With 5 here, MayRunUpdate gives true for 4 and 6 and false for 5. The initial -1 holds back
    // no count of zero or above.
    std::int32_t heldUpdate = -1; // playing: the update count a due event holds
    bool streamEnded = false;     // playing: no event follows
    int playDueCalls = 0;
    std::vector<char16_t> playbackChars;
    std::string readError; // non-empty: ReadDemoFile fails with it
    std::vector<std::string> filesRead;
    std::vector<std::string> filesWritten;

    void SetMode(bool record, bool play) override {
        recording = record;
        playing = play;
    }
    bool IsRecording() const override { return recording; }
    bool IsPlaying() const override { return playing; }
    bool IsCloseRequested() const override { return closeRequested; }
    void SetCloseRequested() override { closeRequested = true; }

    bool ReadDemoFile(const std::string& path, std::string& errorText) override {
        // Noted before the outcome is known, so a read that fails is listed too. The error text is
        // overwritten on each call and ends up empty on success.
        filesRead.push_back(path);
        errorText = readError;
        return readError.empty();
    }
    void WriteDemoFile(const std::string& path) override {
        // Outside recording the call leaves no trace.
        if (recording)
            filesWritten.push_back(path);
    }

    void SyncBlock(Buffer& block) override {
        // One call serves both directions: recording copies the block out, playing replaces its
        // content. With neither flag set the block stays as it is, and with both set recording
        // wins.
        if (recording) {
            const std::uint8_t* start = block.DataStart();
            // The bytes are copied, so later changes to the buffer do not reach the log.
            log.emplace_back(Block{std::vector<std::uint8_t>(start, start + block.DataSizeBytes())});
        } else if (playing) {
            const auto next = Take<Block>();
            block.Reset();
            block.PutBytes(next.bytes);
        }
    }
    void RecordFile(std::optional<std::span<const std::uint8_t>> bytes) override {
        File file;
        if (bytes)
            file.bytes = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
        // An absent file is logged as well; without that entry the replay would fall out of step
        // by one event.
        log.emplace_back(file);
    }
    bool ReplayFile(Buffer& bytes) override {
        // A script that has run out, or whose next event is of another kind, also gives a File
        // without bytes, so the call then returns false and leaves the caller's buffer untouched.
        const auto next = Take<File>();
        if (!next.bytes)
            return false;
        bytes.Reset();
        bytes.PutBytes(*next.bytes);
        return true;
    }
    void RecordSettingRead(const std::optional<RecordedSetting>& value) override {
        log.emplace_back(SettingRead{value});
    }
    std::optional<RecordedSetting> ReplaySettingRead() override { return Take<SettingRead>().value; }
    void RecordSettingWrite(bool succeeded) override { log.emplace_back(SettingWrite{succeeded}); }
    bool ReplaySettingWrite() override { return Take<SettingWrite>().succeeded; }
    void RecordDisplayMode(bool windowed, std::int32_t refreshRate) override {
        log.emplace_back(DisplayMode{windowed, refreshRate});
    }
    std::pair<bool, std::int32_t> ReplayInitialDisplayMode() override {
        // The fallback event has the member defaults, so an exhausted script answers windowed with
        // a refresh rate of 0.
        const auto mode = Take<DisplayMode>();
        return {mode.windowed, mode.refreshRate};
    }
    void RecordLoadingFinished() override { log.emplace_back(LoadingFinished{}); }
    bool HasPlayedLoadingFinished() const override { return loadingFinishedPlayed; }
    bool MayRunUpdate(std::int32_t updateCount) override { return updateCount != heldUpdate; }
    bool HasStreamEnded() const override { return streamEnded; }
    void RecordMessage(const Platform::WindowMessage& message, bool mainWindow) override {
        log.emplace_back(Message{message, mainWindow});
    }
    void RecordMouseInside(bool inside) override { log.emplace_back(MouseInside{inside}); }
    // Only counts. The script is not consumed here, so messages and mouse events in it stay until
    // a replay call takes them.
    void PlayDueEvents() override { ++playDueCalls; }
    void HandlePlaybackChar(char16_t character) override { playbackChars.push_back(character); }
    std::pair<std::int32_t, std::int32_t> MousePosition() const override { return {0, 0}; }

    // Playing from what a recording logged.
    void ReplayLog() {
        // Replaces whatever was left of an earlier script. The copy has to come before the log is
        // cleared.
        script.assign(log.begin(), log.end());
        log.clear();
        recording = false;
        playing = true;
    }

private:
    // A stream read past its end gives zeros: an empty event of the kind asked for.
    template <class T>
    T Take() {
        if (script.empty())
            return T{};
        // Copied because pop_front destroys the element, while the pointer from get_if is still
        // needed after it.
        Event next = script.front();
        // The event is used up even when its kind is wrong. With a File and then a Block in the
        // script, the first Take<Block> drops the File and gives an empty Block; the second gets
        // the real one.
        script.pop_front();
        if (const T* event = std::get_if<T>(&next))
            return *event;
        return T{};
    }
};

} // namespace Orvel::Test
