#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/DemoFile.h"
#include "platform/WindowMessage.h"

namespace Orvel {

class Buffer;

// A registry value as a demo stream carries it: its type number and its bytes.
struct RecordedSetting {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// The result of an HTTP transfer as a demo stream carries it.
struct RecordedTransfer {
    std::uint8_t result = 0;
    std::string content;
};

// The demo recorder and player as the application object sees it. The application's
// record-or-replay operations, its registry operations, its message drain and its update
// gate call these; without a recorder (or when it neither records nor plays) they take
// their values from outside and pass them through unchanged. The stream encoding, the
// demo file and the playback controls are the recorder's.
//
// Every Record... call writes one event at the application's current update count;
// every Replay... call reads the next event without checking its code, because the
// recording and the replay reach the synchronised calls in the same order. Main thread
// only, except MousePosition.
class DemoSync {
public:
    virtual ~DemoSync() = default;

    // Set once at start-up from the command line.
    virtual void SetMode(bool recording, bool playing) = 0;
    virtual bool IsRecording() const = 0;
    virtual bool IsPlaying() const = 0;
    // Playing, and the user closed the window: synchronised reads give their neutral
    // answer from now on without touching the stream.
    virtual bool IsCloseRequested() const = 0;
    virtual void SetCloseRequested() = 0;

    // The demo file: read before the run when playing (false with an error text for the
    // user), written after it when recording.
    virtual bool ReadDemoFile(const std::string& path, std::string& errorText) = 0;
    virtual void WriteDemoFile(const std::string& path) = 0;
    // Recording: a transfer's result changed; a body over 32,767 bytes is cut there.
    virtual void RecordTransferResult(std::int32_t, std::uint8_t, const std::string&) {}
    // Playing: the recorded result of this transfer once its event is due; an event of
    // another transfer stays in the stream for its own poll.
    virtual std::optional<RecordedTransfer> ReplayTransferResult(std::int32_t) { return std::nullopt; }
    // Recording, at a crash: a filler event at the current update, so a replay runs up to it.
    virtual void WriteCrashFiller() {}

    // A data block: recording writes its bytes, playing replaces them by the recorded ones.
    virtual void SyncBlock(Buffer& block) = 0;

    // A whole file read by the application: its bytes, or nullopt when it did not open.
    virtual void RecordFile(std::optional<std::span<const std::uint8_t>> bytes) = 0;
    // True with the recorded bytes in the buffer; false when the recording found no file.
    virtual bool ReplayFile(Buffer& bytes) = 0;

    // A registry read: the value found, or nullopt when the read failed.
    virtual void RecordSettingRead(const std::optional<RecordedSetting>& value) = 0;
    virtual std::optional<RecordedSetting> ReplaySettingRead() = 0;
    // A registry write and whether it succeeded.
    virtual void RecordSettingWrite(bool succeeded) = 0;
    virtual bool ReplaySettingWrite() = 0;

    // The display was (re)initialised in this mode.
    virtual void RecordDisplayMode(bool windowed, std::int32_t refreshRate) = 0;
    // Playing: the mode recorded first in the stream, read right after the window exists.
    virtual std::pair<bool, std::int32_t> ReplayInitialDisplayMode() = 0;
    // Playing: a later display (re)initialisation takes the mode event the recording wrote at
    // the same place, so the events behind it stay in step.
    virtual void ReplayDisplayMode() {}
    // Playing: the next event, due now, is a change to a window: the recorded run was refused
    // full screen here and fell back to a window. Nothing is consumed.
    virtual bool ReplayFellBackToWindow() { return false; }

    // The main thread took note that the loading thread finished (once per load).
    virtual void RecordLoadingFinished() = 0;
    // Playing: a recorded loading-finished event has been played that no load of the replay has
    // taken yet.
    virtual bool HasPlayedLoadingFinished() const = 0;
    // Playing: the replay's running load finished on the played event.
    virtual void TakeLoadingFinished() {}
    // Playing: an update may run at this update count (no recorded event is due at it).
    virtual bool MayRunUpdate(std::int32_t updateCount) = 0;
    // Playing: the stream holds no further event, so the replay stands still for good at
    // its last update (a recording ended by a crash), or it is damaged.
    virtual bool HasStreamEnded() const = 0;

    // Recording: one queued message, before the application handles it. mainWindow tells
    // whether it came from the main window (close and activation are recorded only then).
    virtual void RecordMessage(const Platform::WindowMessage& message, bool mainWindow) = 0;
    // Recording: the pointer entered (true) or left (false) the window.
    virtual void RecordMouseInside(bool inside) = 0;
    // Playing: performs the events due at the current update count.
    virtual void PlayDueEvents() = 0;
    // Playing: a character typed in the window, a playback control key.
    virtual void HandlePlaybackChar(char16_t character) = 0;
    // Playing: the pointer position of the stream. Any thread.
    virtual std::pair<std::int32_t, std::int32_t> MousePosition() const = 0;
    // The demo being played: its length in updates and its markers (none by default).
    virtual std::int32_t GetDemoLength() const { return 0; }
    virtual std::vector<DemoMarker> GetMarkers() const { return {}; }
};

} // namespace Orvel
