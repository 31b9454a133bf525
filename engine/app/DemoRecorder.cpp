/*
 * Writes a run's input and outside values into an event stream and, in playback, feeds them back
 * to the application so that the run repeats. While recording, the Record methods append events
 * stamped with the current update count. In playback, after ReadDemoFile, PlayDueEvents performs
 * the input that is due, MayRunUpdate holds an update back until its events are taken, and the
 * Replay methods hand out stored values in the order the run asks for them. All share one read
 * position, so a payload must be read exactly as it was written. MarkDamaged ends a playback that
 * lost step.
 */
#include "engine/app/DemoRecorder.h"

#include <cstdlib>

#include "engine/app/OrvelAppBase.h"
#include "engine/common/GlobalRandom.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"

namespace Orvel {

using namespace Platform;

namespace {

constexpr const char* kDamagedText = "Invalid demo file.";

// Click code and down flag of a mouse button message; code 0 for a move.
std::pair<std::int32_t, bool> ButtonOf(std::uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            return {1, true};
        case WM_LBUTTONUP:
            return {1, false};
        // Windows sends the double click in place of the second press, so it counts as a press;
        // the release after it is a plain button-up with code 1.
        case WM_LBUTTONDBLCLK:
            return {2, true};
        case WM_RBUTTONDOWN:
            return {-1, true};
        case WM_RBUTTONUP:
            return {-1, false};
        case WM_RBUTTONDBLCLK:
            return {-2, true};
        case WM_MBUTTONDOWN:
            return {3, true};
        case WM_MBUTTONUP:
            return {3, false};
        default:
            return {0, false};
    }
}

// The fewest bits each long event's fixed payload needs; a stream ending inside one is damaged.
int FixedPayloadBits(bool shortForm, std::int32_t code) {
    // A short move carries two deltas; a button carries one down bit and a click code of 3 bits.
    if (shortForm)
        return code == DemoEventStream::kShortMove ? 2 * DemoEventStream::kMoveBits : 4;
    switch (code) {
        case DemoEventStream::kPosition:
            return 2 * DemoEventStream::kPositionBits;
        case DemoEventStream::kActivate:
            return 1;
        case DemoEventStream::kMinimize:
        case DemoEventStream::kKeyDown:
        case DemoEventStream::kKeyUp:
        case DemoEventStream::kWheel:
            return 8;
        // The smallest case: one flag bit and a one-byte character. The two-byte form that
        // RecordMessage writes takes 17 bits.
        case DemoEventStream::kChar:
            return 9;
        case DemoEventStream::kDisplayMode:
            return 16;
        // Stands for events without payload and for those whose size is only known from the
        // stream; the latter are checked where they are read.
        default:
            return 0;
    }
}

} // namespace

DemoRecorder::DemoRecorder(OrvelAppBase& app) : mApp(app) {}

std::int32_t DemoRecorder::CurrentUpdate() const {
    return mApp.GetUpdateCount();
}

void DemoRecorder::SetMode(bool recording, bool playing) {
    mRecording = recording;
    // Recording wins when both are asked for, so the two modes are not on together.
    mPlaying = playing && !recording;
}

void DemoRecorder::SetCloseRequested() {
    mCloseRequested = true;
    // An outcome already set is kept: the first reason for the end counts.
    if (mPlaying && mOutcome == Outcome::None)
        mOutcome = Outcome::UserClosed;
}

// ---- The file ------------------------------------------------------------------------------

bool DemoRecorder::ReadDemoFile(const std::string& path, std::string& errorText) {
    if (!mFile.Load(path, mApp.mProductVersion, errorText))
        return false;
    // The seed goes to both the start tick and the global generator, so random numbers drawn from
    // it repeat the recorded run. This happens only after a successful load; a refused file leaves
    // generator and stream as they were.
    mApp.mStartTick = mFile.seed;
    SeedGlobalGenerator(mFile.seed);
    mStream.Bits().Reset();
    mStream.Bits().PutBytes(mFile.stream);
    // Needed besides the new bytes: it also clears the update count and any pending header left
    // from an earlier playback.
    mStream.RewindForPlayback();
    return true;
}

void DemoRecorder::WriteDemoFile(const std::string& path) {
    if (!mRecording)
        return;
    mFile.version = DemoFile::kVersion;
    mFile.seed = mApp.mStartTick;
    mFile.productVersion = mApp.mProductVersion;
    // Playback compares against this length to tell the values read at shutdown from those of the
    // running game, and the jump keys count back from it.
    mFile.demoLength = CurrentUpdate();
    const Buffer& bits = mStream.Bits();
    // Whole bytes are stored, so the last one may hold unused bits; the stream's AtEnd allows for
    // them.
    mFile.stream.assign(bits.DataStart(), bits.DataStart() + bits.DataSizeBytes());
    std::string error;
    if (!mFile.Save(path, error)) {
        // A lost recording is said, not swallowed.
        mErrorText = error;
        (void)mApp.ShowMessageBox(error, "Demo recording", 0);
    }
}

void DemoRecorder::WriteCrashFiller() {
    // The filler has no payload: its header alone carries the stream's time forward to the current
    // update.
    if (mRecording)
        mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kFiller);
}

void DemoRecorder::RecordTransferResult(std::int32_t id, std::uint8_t result, const std::string& content) {
    if (!mRecording)
        return;
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kTransfer);
    Buffer& bits = mStream.Bits();
    // Id, result and content are read back in this order by ReplayTransferResult, which looks at
    // the id first to see whose result it is.
    bits.PutInt32(id);
    bits.PutByte(result);
    bits.PutString(content);
}

bool DemoRecorder::IsPendingTransferEvent() const {
    // The code keeps its value after an event is consumed, so HeaderNeeded() must be asked too;
    // otherwise a transfer already taken would still look pending.
    return !mStream.HeaderNeeded() && !mStream.IsShortForm() && mStream.Code() == DemoEventStream::kTransfer;
}

std::optional<RecordedTransfer> DemoRecorder::ReplayTransferResult(std::int32_t id) {
    if (!mPlaying || mDamaged)
        return std::nullopt;
    (void)mStream.ReadHeader(CurrentUpdate());
    // A poll that comes after its update still takes the event the recording wrote there.
    if (!IsPendingTransferEvent() || mStream.EventUpdateCount() > CurrentUpdate())
        return std::nullopt;
    Buffer& bits = mStream.Bits();
    const std::int32_t start = bits.ReadBitPosition();
    // The id, the result byte and the 16-bit length in front of the content: 56 bits that must be
    // there before any of them is read.
    constexpr std::int32_t kFixedBits = 32 + 8 + 16;
    if (bits.DataSizeBits() - start < kFixedBits) {
        MarkDamaged();
        return std::nullopt;
    }
    if (bits.GetInt32() != id) {
        // The result belongs to another transfer. Going back to the id leaves the event whole and
        // pending for the poll that asks with that id.
        bits.SeekRead(start);
        return std::nullopt;
    }
    RecordedTransfer recorded;
    recorded.result = bits.GetByte();
    const std::int32_t lengthAt = bits.ReadBitPosition();
    // The length is looked at ahead of GetString so that content running past the end is noticed.
    // The position then returns to the length, because GetString reads it again itself.
    const std::int16_t length = bits.GetInt16();
    if (length > 0 && mStream.BytesLeft() < length) {
        MarkDamaged();
        return std::nullopt;
    }
    bits.SeekRead(lengthAt);
    recorded.content = bits.GetString();
    // Only now is the event taken: the paths above that return nothing leave the header pending.
    mStream.ConsumeHeader();
    return recorded;
}

// ---- Synchronised values -------------------------------------------------------------------

void DemoRecorder::MarkDamaged() {
    if (mDamaged)
        return;
    // Set before the message box and the shutdown, so a call that comes back here during either
    // returns at once and the user sees one message.
    mDamaged = true;
    // Replaces an outcome set earlier, unlike the other places, which fill in only an empty one.
    mOutcome = Outcome::Damaged;
    mErrorText = kDamagedText;
    Platform::Diagnostics::Log("Demo playback stopped at update " + std::to_string(CurrentUpdate()) +
                               ": the stream is damaged or does not match this run");
    (void)mApp.ShowMessageBox(mErrorText, "Demo playback", 0);
    mApp.ShutDownApplication();
}

bool DemoRecorder::BeginSynchronisedRead() {
    if (mDamaged)
        return false;
    (void)mStream.ReadHeader(CurrentUpdate());
    // A header that is still needed right after ReadHeader means the stream is at its end. Whether
    // the event is due is not asked: a value is taken when the run wants it, and the callers
    // compare its code instead.
    if (mStream.HeaderNeeded()) {
        // The recording had a value here, the stream has no event left.
        MarkDamaged();
        return false;
    }
    // The code and form stay readable after this, so the callers check them next and then read the
    // payload themselves.
    mStream.ConsumeHeader();
    return true;
}

void DemoRecorder::SyncBlock(Buffer& block) {
    // One call serves both modes: recording stores the block, playback replaces its content with
    // the stored bytes. With neither mode on, the block stays as it is.
    if (mRecording) {
        mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kBlock);
        mStream.PutBlock(std::span<const std::uint8_t>(block.DataStart(), block.DataSizeBytes()));
    } else if (mPlaying && BeginSynchronisedRead()) {
        if (mStream.Code() != DemoEventStream::kBlock || !mStream.GetBlock(block))
            MarkDamaged();
    }
}

void DemoRecorder::RecordFile(std::optional<std::span<const std::uint8_t>> bytes) {
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kFile);
    // The bit tells a missing file from an empty one: the first is a lone 0, the second a 1
    // followed by a block of length 0.
    mStream.Bits().PutBits(bytes ? 1U : 0U, 1);
    if (bytes)
        mStream.PutBlock(*bytes);
}

bool DemoRecorder::ReplayFile(Buffer& bytes) {
    if (!BeginSynchronisedRead())
        return false;
    if (mStream.Code() != DemoEventStream::kFile) {
        MarkDamaged();
        return false;
    }
    // The recorded run found no file here. That is a valid answer and not damage, so playback goes
    // on.
    if (mStream.Bits().GetBits(1, false) == 0)
        return false;
    if (!mStream.GetBlock(bytes)) {
        MarkDamaged();
        return false;
    }
    return true;
}

void DemoRecorder::RecordSettingRead(const std::optional<RecordedSetting>& value) {
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kSettingRead);
    mStream.Bits().PutBits(value ? 1U : 0U, 1);
    if (value) {
        // The type comes before the data, and ReplaySettingRead takes them in that order.
        mStream.Bits().PutInt32(static_cast<std::int32_t>(value->type));
        mStream.PutBlock(value->data);
    }
}

std::optional<RecordedSetting> DemoRecorder::ReplaySettingRead() {
    if (!BeginSynchronisedRead())
        return std::nullopt;
    if (mStream.Code() != DemoEventStream::kSettingRead) {
        MarkDamaged();
        return std::nullopt;
    }
    // The setting was absent in the recorded run, which the caller sees as an empty optional, just
    // as it does when the stream is damaged.
    if (mStream.Bits().GetBits(1, false) == 0)
        return std::nullopt;
    RecordedSetting setting;
    setting.type = static_cast<std::uint32_t>(mStream.Bits().GetInt32());
    Buffer data;
    if (!mStream.GetBlock(data)) {
        MarkDamaged();
        return std::nullopt;
    }
    // An empty block may have no storage to point at; the data then stays an empty vector.
    if (data.DataStart() != nullptr)
        setting.data.assign(data.DataStart(), data.DataStart() + data.DataSizeBytes());
    return setting;
}

void DemoRecorder::RecordSettingWrite(bool succeeded) {
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kSettingWrite);
    mStream.Bits().PutBits(succeeded ? 1U : 0U, 1);
}

bool DemoRecorder::ReplaySettingWrite() {
    if (!BeginSynchronisedRead())
        return false;
    if (mStream.Code() != DemoEventStream::kSettingWrite) {
        MarkDamaged();
        return false;
    }
    // Gives the result the recorded write had, so the run takes the same branch after it. A
    // damaged stream counts as a failed write.
    return mStream.Bits().GetBits(1, false) == 1;
}

void DemoRecorder::RecordDisplayMode(bool windowed, std::int32_t refreshRate) {
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kDisplayMode);
    mStream.Bits().PutBool(windowed);
    // One byte holds the rate, so values from 0 to 255 come back unchanged.
    mStream.Bits().PutByte(static_cast<std::uint8_t>(refreshRate));
}

std::pair<bool, std::int32_t> DemoRecorder::ReplayInitialDisplayMode() {
    // The first event is the screen mode; its code is not looked at.
    if (!BeginSynchronisedRead())
        return {true, 0};
    // The two bytes follow the order of RecordDisplayMode. If no event could be read, the answer
    // above is windowed with rate 0.
    const bool windowed = mStream.Bits().GetByte() != 0;
    const std::int32_t refreshRate = mStream.Bits().GetByte();
    return {windowed, refreshRate};
}

void DemoRecorder::ReplayDisplayMode() {
    if (!BeginSynchronisedRead())
        return;
    // The size is checked first because the two bytes are then read only to move past them to the
    // next header; their values are not used here.
    if (mStream.Code() != DemoEventStream::kDisplayMode ||
        mStream.Bits().DataSizeBits() - mStream.Bits().ReadBitPosition() <
            FixedPayloadBits(false, DemoEventStream::kDisplayMode)) {
        MarkDamaged();
        return;
    }
    (void)mStream.Bits().GetByte();
    (void)mStream.Bits().GetByte();
}

bool DemoRecorder::ReplayFellBackToWindow() {
    // Looks only at an event due at this very update; a later one says nothing about the present
    // change of mode.
    if (!mPlaying || mDamaged || !mStream.ReadHeader(CurrentUpdate()))
        return false;
    if (mStream.IsShortForm() || mStream.Code() != DemoEventStream::kDisplayMode)
        return false;
    Buffer& bits = mStream.Bits();
    const std::int32_t start = bits.ReadBitPosition();
    // A cut-off event is left to the read that takes it, which calls the stream damaged.
    if (bits.DataSizeBits() - start < FixedPayloadBits(false, DemoEventStream::kDisplayMode))
        return false;
    const bool windowed = bits.GetByte() != 0;
    // This is a look ahead: the position goes back and the header stays pending, so
    // ReplayDisplayMode still finds the whole event.
    bits.SeekRead(start);
    return windowed;
}

void DemoRecorder::RecordLoadingFinished() {
    mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kLoadingFinished);
}

// ---- Input ---------------------------------------------------------------------------------

void DemoRecorder::RecordMessage(const WindowMessage& message, bool mainWindow) {
    const std::uint32_t code = message.message;
    Buffer& bits = mStream.Bits();
    const std::int32_t update = CurrentUpdate();
    // The range runs from the move over the left and right buttons, double clicks included, to the
    // release of the middle button.
    if (code >= WM_MOUSEMOVE && code <= WM_MBUTTONUP) {
        RecordMouseMessage(message);
    } else if (code == WM_KEYDOWN || code == WM_SYSKEYDOWN || code == WM_KEYUP || code == WM_SYSKEYUP) {
        const bool down = code == WM_KEYDOWN || code == WM_SYSKEYDOWN;
        mStream.BeginEvent(update, false, down ? DemoEventStream::kKeyDown : DemoEventStream::kKeyUp);
        bits.PutBits(static_cast<std::uint32_t>(message.wParam), 8);
    } else if (code == WM_CHAR) {
        mStream.BeginEvent(update, false, DemoEventStream::kChar);
        bits.PutBits(1, 1); // two bytes: a 16-bit character
        bits.PutBits(static_cast<std::uint32_t>(message.wParam & 0xFFFF), 16);
    } else if (code == WM_MOUSEWHEEL) {
        mStream.BeginEvent(update, false, DemoEventStream::kWheel);
        // Stored as whole notches: a delta of 240 gives 2, and -120 gives -1, which is written as
        // 0xFF and read back as a signed value.
        bits.PutBits(static_cast<std::uint32_t>(HighWordSigned(message.wParam) / WHEEL_DELTA), 8);
    } else if (code == WM_SIZE) {
        mStream.BeginEvent(update, false, DemoEventStream::kMinimize);
        // Written for any change of size, not only for minimizing; playback skips the ones that do
        // not change the state.
        bits.PutBool(message.wParam == SIZE_MINIMIZED);
    } else if (code == WM_CLOSE) {
        mStream.BeginEvent(update, false, DemoEventStream::kClose);
    } else if (code == WM_ACTIVATEAPP && mainWindow) {
        mStream.BeginEvent(update, false, DemoEventStream::kActivate);
        bits.PutBits(message.wParam != 0 ? 1U : 0U, 1);
    }
}

void DemoRecorder::RecordMouseMessage(const WindowMessage& message) {
    // The widget manager sees scaled positions: record those, so a replay hands over the same.
    const IntPoint point =
        mApp.GetWidgetManager().ScaleMousePoint(PointParamX(message.lParam), PointParamY(message.lParam));
    // The position must come before the button: a button event has no coordinates, and playback
    // uses the last position it was given.
    RecordPosition(point.mX, point.mY);
    const auto [clickCode, down] = ButtonOf(message.message);
    if (clickCode != 0) {
        mStream.BeginEvent(CurrentUpdate(), true, DemoEventStream::kShortButton);
        mStream.Bits().PutBits(down ? 1U : 0U, 1);
        // Three signed bits cover -4 to 3, enough for the codes -2 to 3: -2 is written as binary
        // 110 and read back with its sign.
        mStream.Bits().PutBits(static_cast<std::uint32_t>(clickCode), 3);
    }
}

void DemoRecorder::RecordPosition(std::int32_t x, std::int32_t y) {
    const std::int32_t dx = x - mMouseX;
    const std::int32_t dy = y - mMouseY;
    // From (100, 100) to (120, 95) the deltas 20 and -5 fit the short form, 18 bits with its
    // header. A jump to (140, 95) has a delta of 40 and is written as an absolute position, 42
    // bits with its header.
    if (std::abs(dx) > DemoEventStream::kMaxShortMove || std::abs(dy) > DemoEventStream::kMaxShortMove) {
        mStream.BeginEvent(CurrentUpdate(), false, DemoEventStream::kPosition);
        mStream.Bits().PutBits(static_cast<std::uint32_t>(x), DemoEventStream::kPositionBits);
        mStream.Bits().PutBits(static_cast<std::uint32_t>(y), DemoEventStream::kPositionBits);
    } else {
        // Even an unmoved pointer: every mouse message hands the widget manager its
        // position (a drag while a button is held), and the replay must do the same.
        mStream.BeginEvent(CurrentUpdate(), true, DemoEventStream::kShortMove);
        mStream.Bits().PutBits(static_cast<std::uint32_t>(dx), DemoEventStream::kMoveBits);
        mStream.Bits().PutBits(static_cast<std::uint32_t>(dy), DemoEventStream::kMoveBits);
    }
    // Must follow every recorded position: the next delta counts from here, and playback adds the
    // deltas up in the same way.
    mMouseX = x;
    mMouseY = y;
}

void DemoRecorder::RecordMouseInside(bool inside) {
    mStream.BeginEvent(CurrentUpdate(), false, inside ? DemoEventStream::kMouseEnter : DemoEventStream::kMouseExit);
}

std::pair<std::int32_t, std::int32_t> DemoRecorder::MousePosition() const {
    return {mMouseX.load(), mMouseY.load()};
}

// ---- Playback ------------------------------------------------------------------------------

bool DemoRecorder::MayRunUpdate(std::int32_t updateCount) {
    if (mDamaged)
        return false;
    (void)mStream.ReadHeader(updateCount);
    // The update's poll takes a transfer's result.
    return updateCount != mStream.EventUpdateCount() || IsPendingTransferEvent();
}

void DemoRecorder::PlayDueEvents() {
    if (!mPlaying)
        return;
    // Several events may share one update, each with gap 0 after the first, so the loop goes on
    // until the next one lies ahead.
    while (!mApp.IsShuttingDown() && !mDamaged) {
        const bool due = mStream.ReadHeader(CurrentUpdate());
        if (mStream.HeaderNeeded()) {
            // The stream is read to its end: the replay stands still here, or ends.
            if (mStopAtStreamEnd) {
                if (mOutcome == Outcome::None)
                    mOutcome = Outcome::StreamEnded;
                mApp.ShutDownApplication();
            }
            return;
        }
        // A transfer's result is left pending for ReplayTransferResult, and the events behind it
        // wait until it has been taken.
        if (!due || IsPendingTransferEvent())
            return;
        // Tested before the header is consumed, so that the shutdown's own Replay calls still find
        // this value pending.
        if (IsShutdownValueOfTheRecordedRun()) {
            // The recorded run ended here by itself (its own quit, not the window's close):
            // the replay ends too, and its shutdown reads these values in turn.
            if (mOutcome == Outcome::None)
                mOutcome = Outcome::Ended;
            mApp.ShutDownApplication();
            return;
        }
        // Consumed before it is performed: a handler may itself ask for a recorded value, and that
        // read must start at the next header instead of this one.
        mStream.ConsumeHeader();
        PerformEvent();
    }
}

bool DemoRecorder::IsShutdownValueOfTheRecordedRun() const {
    // Before the recorded length, such a value means the replay lost step, and PerformLongEvent
    // reports it as damage. From that length on, it belongs to the shutdown.
    if (mStream.IsShortForm() || CurrentUpdate() < mFile.demoLength)
        return false;
    switch (mStream.Code()) {
        case DemoEventStream::kSettingRead:
        case DemoEventStream::kSettingWrite:
        case DemoEventStream::kFile:
        case DemoEventStream::kBlock:
            return true;
        default:
            return false;
    }
}

void DemoRecorder::PerformEvent() {
    const bool shortForm = mStream.IsShortForm();
    const std::int32_t code = mStream.Code();
    // One check for the fixed payloads, so the cases below can read their bits without testing the
    // size again.
    if (mStream.Bits().DataSizeBits() - mStream.Bits().ReadBitPosition() < FixedPayloadBits(shortForm, code)) {
        MarkDamaged();
        return;
    }
    if (shortForm)
        PerformShortEvent(code);
    else
        PerformLongEvent(code);
}

void DemoRecorder::PerformShortEvent(std::int32_t code) {
    Buffer& bits = mStream.Bits();
    WidgetManager& widgets = mApp.GetWidgetManager();
    if (code == DemoEventStream::kShortMove) {
        // Signed deltas on top of the last position, the reverse of RecordPosition; one skipped
        // move would shift the pointer until the next absolute position.
        mMouseX += bits.GetBits(DemoEventStream::kMoveBits, true);
        mMouseY += bits.GetBits(DemoEventStream::kMoveBits, true);
        widgets.HandleMousePosition(mMouseX, mMouseY);
        return;
    }
    const bool down = bits.GetBits(1, false) == 1;
    // Both fields are read before a widget is called, so that a handler which reads a recorded
    // value finds the stream at the next header.
    const std::int32_t clickCode = bits.GetBits(3, true);
    if (down) {
        widgets.HandleMouseDown(mMouseX, mMouseY, clickCode);
    } else {
        widgets.HandleMouseUp(mMouseX, mMouseY, clickCode);
        // As the live run does at the release: a change of screen mode asked for on the press.
        mApp.ApplyPendingScreenMode();
    }
}

void DemoRecorder::PerformLongEvent(std::int32_t code) {
    Buffer& bits = mStream.Bits();
    WidgetManager& widgets = mApp.GetWidgetManager();
    switch (code) {
        case DemoEventStream::kPosition:
            mMouseX = bits.GetBits(DemoEventStream::kPositionBits, true);
            mMouseY = bits.GetBits(DemoEventStream::kPositionBits, true);
            widgets.HandleMousePosition(mMouseX, mMouseY);
            break;
        case DemoEventStream::kActivate:
            mApp.mActive = bits.GetBits(1, false) == 1;
            mApp.UpdateAppFocus();
            // Coming back to a full-screen game redraws all widgets.
            if (mApp.mActive && !mApp.mWindowed)
                widgets.InvalidateAll();
            mApp.NoteDeactivationForUrl();
            break;
        case DemoEventStream::kMinimize: {
            const bool minimized = bits.GetByte() != 0;
            // A repeated state is skipped so that each PushMute gets one PopMute: two minimize
            // events in a row mute only once.
            if (!mApp.IsShuttingDown() && minimized != mApp.mMinimized) {
                mApp.mMinimized = minimized;
                if (minimized) {
                    mApp.PushMute(true);
                } else {
                    mApp.PopMute(true);
                    widgets.InvalidateAll();
                }
            }
            mApp.UpdateAppFocus();
            break;
        }
        case DemoEventStream::kKeyDown:
            widgets.HandleKeyDown(bits.GetBits(8, false));
            break;
        case DemoEventStream::kKeyUp:
            widgets.HandleKeyUp(bits.GetBits(8, false));
            break;
        case DemoEventStream::kChar: {
            // The flag is the byte count less one: 1 means two bytes, so 16 bits follow.
            const int byteCount = bits.GetBits(1, false) + 1;
            widgets.HandleChar(static_cast<char16_t>(bits.GetBits(8 * byteCount, false) & 0xFFFF));
            break;
        }
        case DemoEventStream::kClose:
            // Set ahead of the shutdown, and only if no other reason for the end was noted before.
            if (mOutcome == Outcome::None)
                mOutcome = Outcome::Closed;
            mApp.ShutDownApplication();
            break;
        case DemoEventStream::kMouseEnter:
            mApp.mMouseInside = true;
            (void)mApp.ApplyCursor();
            break;
        case DemoEventStream::kMouseExit:
            widgets.HandleMouseExit();
            mApp.mMouseInside = false;
            (void)mApp.ApplyCursor();
            break;
        case DemoEventStream::kLoadingFinished:
            // Only counted here; the event has no payload and calls nothing.
            ++mLoadingFinishedPlayed;
            break;
        case DemoEventStream::kWheel:
            widgets.HandleMouseWheel(bits.GetBits(8, true));
            break;
        case DemoEventStream::kDisplayMode:
            // The mode is noted but not applied here; windowed comes first and the rate second, as
            // recorded.
            mApp.mWindowedWish = bits.GetByte() != 0;
            mApp.mRefreshRate = bits.GetByte();
            break;
        case DemoEventStream::kSettingRead:
        case DemoEventStream::kSettingWrite:
        case DemoEventStream::kFile:
        case DemoEventStream::kBlock:
            // A value the run did not ask for at this point: the replay lost step with
            // the recording, and its payload cannot be skipped safely.
            MarkDamaged();
            break;
        default:
            break; // the filler and the codes never written carry no payload
    }
}

// ---- Playback controls ---------------------------------------------------------------------

void DemoRecorder::PlaySetFastForwardBefore(std::int32_t millisecondsBeforeEnd) {
    // Turns milliseconds into updates: with a frame time of 10, 5000 ms are 500 updates, so a demo
    // of 6000 updates gets the target 5500. The lower bound of 1 keeps a frame time of 0 from
    // dividing by zero.
    mApp.mDemoJumpTarget = mFile.demoLength - millisecondsBeforeEnd / std::max(mApp.mFrameTime, 1);
}

void DemoRecorder::HandlePlaybackChar(char16_t character) {
    switch (character) {
        case u'+':
            // Each press multiplies the current speed: two presses give 2.25 times, and one press
            // of the minus key takes back one of the plus key.
            mApp.mSpeedFactor *= 1.5;
            break;
        case u'-':
            mApp.mSpeedFactor /= 1.5;
            break;
        case u'=':
            mApp.mSpeedFactor = 1.0;
            break;
        case u'0':
            // Goes to the recorded end itself; the digits 4 to 9 stop between two minutes and five
            // seconds before it.
            mApp.mDemoJumpTarget = mFile.demoLength;
            break;
        case u'4':
            PlaySetFastForwardBefore(120000);
            break;
        case u'5':
            PlaySetFastForwardBefore(90000);
            break;
        case u'6':
            PlaySetFastForwardBefore(60000);
            break;
        case u'7':
            PlaySetFastForwardBefore(30000);
            break;
        case u'8':
            PlaySetFastForwardBefore(10000);
            break;
        case u'9':
            PlaySetFastForwardBefore(5000);
            break;
        case u'M':
        case u'm':
            mApp.mDemoRunToEnd = true;
            break;
        case u'N':
        case u'n':
            // A step is a jump to the very next update, with a flag that marks it as a single
            // step.
            mApp.mDemoJumpTarget = CurrentUpdate() + 1;
            mApp.mDemoSingleStepDraw = true;
            break;
        case u'P':
        case u'p':
            mApp.mDemoPause = !mApp.mDemoPause;
            mApp.ResetFrameClock(false);
            break;
        case u'S':
        case u's':
            mApp.ToggleDemoSound();
            break;
        default:
            break; // the jump and marker dialogs belong to the developer tools
    }
}

} // namespace Orvel
