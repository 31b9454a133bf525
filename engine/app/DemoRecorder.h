#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/DemoEventStream.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoSync.h"

namespace Orvel {

class OrvelAppBase;

// Records a run into a demo file and plays such a file back, update for update: the
// recorder behind the application's record-or-replay operations. Pointer positions are
// kept in logical (scaled) coordinates, as the widget manager receives them.
class DemoRecorder final : public DemoSync {
public:
    // How a replay ended, for the user and for tests that replay a session.
    enum class Outcome {
        None,        // not playing, or still running
        Closed,      // the recorded close event was played
        StreamEnded, // the stream ran out before a close (a crashed recording)
        Damaged,     // the stream is damaged; playback stopped
        UserClosed,  // the user closed the window during playback
        Ended,       // the recorded run shut itself down here without a close (its last update)
    };

    explicit DemoRecorder(OrvelAppBase& app);

    void SetMode(bool recording, bool playing) override;
    bool IsRecording() const override { return mRecording; }
    bool IsPlaying() const override { return mPlaying; }
    bool IsCloseRequested() const override { return mCloseRequested; }
    void SetCloseRequested() override;

    bool ReadDemoFile(const std::string& path, std::string& errorText) override;
    void WriteDemoFile(const std::string& path) override;

    void SyncBlock(Buffer& block) override;
    void RecordFile(std::optional<std::span<const std::uint8_t>> bytes) override;
    bool ReplayFile(Buffer& bytes) override;
    void RecordSettingRead(const std::optional<RecordedSetting>& value) override;
    std::optional<RecordedSetting> ReplaySettingRead() override;
    void RecordSettingWrite(bool succeeded) override;
    bool ReplaySettingWrite() override;
    void RecordDisplayMode(bool windowed, std::int32_t refreshRate) override;
    std::pair<bool, std::int32_t> ReplayInitialDisplayMode() override;
    void ReplayDisplayMode() override;
    bool ReplayFellBackToWindow() override;
    void RecordLoadingFinished() override;
    bool HasPlayedLoadingFinished() const override { return mLoadingFinishedPlayed > 0; }
    void TakeLoadingFinished() override { mLoadingFinishedPlayed = std::max(mLoadingFinishedPlayed - 1, 0); }
    bool MayRunUpdate(std::int32_t updateCount) override;
    bool HasStreamEnded() const override { return mPlaying && (mDamaged || mStream.AtEnd()); }
    void RecordMessage(const Platform::WindowMessage& message, bool mainWindow) override;
    void RecordMouseInside(bool inside) override;
    void PlayDueEvents() override;
    void HandlePlaybackChar(char16_t character) override;
    std::pair<std::int32_t, std::int32_t> MousePosition() const override;
    std::int32_t GetDemoLength() const override { return mFile.demoLength; }
    std::vector<DemoMarker> GetMarkers() const override { return mFile.markers; }

    // Crash reporting: a filler event at the current update, so that a replay runs up to it.
    void WriteCrashFiller() override;
    void RecordTransferResult(std::int32_t id, std::uint8_t result, const std::string& content) override;
    std::optional<RecordedTransfer> ReplayTransferResult(std::int32_t id) override;
    // Playing: shut the application down when the stream runs out (headless replays).
    void SetStopAtStreamEnd(bool stop) { mStopAtStreamEnd = stop; }

    Outcome GetOutcome() const { return mOutcome; }
    // The text of a damaged stream or of a failed save; empty otherwise.
    const std::string& GetErrorText() const { return mErrorText; }
    const DemoFile& GetFile() const { return mFile; }
    const DemoEventStream& GetStream() const { return mStream; }

private:
    // The reader's part of every synchronised read: the pending header, consumed.
    // False when nothing may be read (a damaged stream).
    bool BeginSynchronisedRead();
    void MarkDamaged();
    void PerformEvent();
    [[nodiscard]] bool IsShutdownValueOfTheRecordedRun() const;
    // The pending event is a transfer's result, which only that transfer's poll takes.
    [[nodiscard]] bool IsPendingTransferEvent() const;
    void PerformShortEvent(std::int32_t code);
    void PerformLongEvent(std::int32_t code);
    void RecordMouseMessage(const Platform::WindowMessage& message);
    void RecordPosition(std::int32_t x, std::int32_t y);
    void PlaySetFastForwardBefore(std::int32_t millisecondsBeforeEnd);
    std::int32_t CurrentUpdate() const;

    OrvelAppBase& mApp;
    DemoEventStream mStream;
    DemoFile mFile;
    bool mRecording = false;
    bool mPlaying = false;
    bool mCloseRequested = false;
    // Played loading-finished events not yet taken by a finished load.
    std::int32_t mLoadingFinishedPlayed = 0;
    bool mStopAtStreamEnd = false;
    bool mDamaged = false;
    Outcome mOutcome = Outcome::None;
    std::string mErrorText;
    std::atomic<std::int32_t> mMouseX{0};
    std::atomic<std::int32_t> mMouseY{0};
    bool mSoundMuted = false;
};

} // namespace Orvel
