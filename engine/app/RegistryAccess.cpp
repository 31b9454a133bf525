/*
 * Reads and writes typed setting values in a per-key store that is opened on first use. The typed
 * helpers reduce to WriteValue and ReadValue, which choose between the live store and an attached
 * demo: a replay answers from the recorded stream, while a recording uses the store and then logs
 * the outcome. The stream has no lookup by path here, so a replay must make the same calls in the
 * same order as the recorded run. WriteNumberOutsideDemo and DeleteValue add nothing to that
 * stream.
 */
#include "engine/app/RegistryAccess.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "engine/app/DemoSync.h"
#include "engine/common/PathHelpers.h"
#include "engine/common/StringHelpers.h"

namespace Orvel {

RegistryAccess::RegistryAccess(FolderOfKey folderOfKey) : mFolderOfKey(std::move(folderOfKey)) {}

RegistryAccess::~RegistryAccess() = default;

void RegistryAccess::SetKeyName(std::string_view keyName) {
    std::string stripped = StripTrailingSeparator(keyName);
    // Setting the same key again, with or without the trailing separator, keeps the open store. A
    // real change destroys it, so pointers obtained earlier from Store() must not be used
    // afterwards.
    if (stripped == mKeyName)
        return;
    mKeyName = std::move(stripped);
    mStore.reset();
}

Platform::SettingsStore* RegistryAccess::Store() {
    if (mKeyName.empty())
        return nullptr;
    // The folder callback runs only here, once per store, so it must be callable by the time of
    // the first access under a non-empty key.
    if (!mStore)
        mStore = std::make_unique<Platform::SettingsStore>(mFolderOfKey(mKeyName) / kFileName);
    return mStore.get();
}

bool RegistryAccess::Playing() const {
    return mDemoSync != nullptr && mDemoSync->IsPlaying();
}

bool RegistryAccess::Recording() const {
    return mDemoSync != nullptr && mDemoSync->IsRecording();
}

bool RegistryAccess::WriteValue(std::string_view valuePath, std::uint32_t type, std::span<const std::uint8_t> data) {
    // The store is looked up even for a replay: with an empty key name neither recording nor
    // replay touches the stream, which keeps the two in step.
    Platform::SettingsStore* store = Store();
    if (store == nullptr)
        return false;
    if (Playing()) {
        // After the user closed a replay, the shutdown's writes must not read the stream.
        if (mDemoSync->IsCloseRequested())
            return true;
        return mDemoSync->ReplaySettingWrite();
    }
    // The store's own answer is the result, and what a recording keeps.
    const bool written = store->WriteValue(valuePath, type, data);
    // A failed save is reported before the result is recorded, and the failure itself is recorded,
    // so a replay returns the same false.
    if (!written)
        ReportSaveFailure(*store);
    if (Recording())
        mDemoSync->RecordSettingWrite(written);
    return written;
}

bool RegistryAccess::WriteText(std::string_view valuePath, std::string_view text) {
    // The bytes are passed without a terminator; the length alone marks the end of the text.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return WriteValue(valuePath, static_cast<std::uint32_t>(Platform::SettingType::String),
                      std::span<const std::uint8_t>(bytes, text.size()));
}

bool RegistryAccess::WriteNumber(std::string_view valuePath, std::int32_t number) {
    const auto value = static_cast<std::uint32_t>(number);
    // Lowest byte first, whatever the machine's own order, to match ReadNumber: 258 becomes 02 01
    // 00 00, and -1 becomes four FF bytes.
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                            static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 24)};
    return WriteValue(valuePath, static_cast<std::uint32_t>(Platform::SettingType::Dword), bytes);
}

bool RegistryAccess::WriteNumberOutsideDemo(std::string_view valuePath, std::int32_t number) {
    Platform::SettingsStore* store = Store();
    if (store == nullptr)
        return false;
    // Playing() is not consulted, so this changes the store even during a replay.
    const bool written = store->WriteDword(valuePath, static_cast<std::uint32_t>(number));
    if (!written)
        ReportSaveFailure(*store);
    return written;
}

bool RegistryAccess::WriteFlag(std::string_view valuePath, bool flag) {
    return WriteNumber(valuePath, flag ? 1 : 0);
}

void RegistryAccess::DeleteValue(std::u16string_view valuePath) {
    // A replay leaves the settings as they were, as it does with its writes.
    if (Playing())
        return;
    if (Platform::SettingsStore* store = Store(); store != nullptr && !store->DeleteValue(WideToNarrow(valuePath)))
        ReportSaveFailure(*store);
}

void RegistryAccess::ReportSaveFailure(Platform::SettingsStore& store) const {
    // The callback is tested first, so TakeFailureToTell() is not called while nobody is there to
    // be told.
    if (mSaveFailureReport && store.TakeFailureToTell())
        mSaveFailureReport(store.File(), store.LastError());
}

bool RegistryAccess::ReadValue(std::string_view valuePath, std::uint32_t& type, std::span<std::uint8_t> buffer,
                               std::uint32_t& length, RegistryRoot root) {
    Platform::SettingsStore* store = Store();
    if (store == nullptr)
        return false;
    if (Playing()) {
        if (mDemoSync->IsCloseRequested())
            return false;
        const std::optional<RecordedSetting> recorded = mDemoSync->ReplaySettingRead();
        if (!recorded)
            return false;
        type = recorded->type;
        // The recorded length is checked before copying, because this caller's buffer may be
        // smaller than the recorded data. On this failure type has already been set, but length
        // and the buffer are untouched.
        if (recorded->data.size() > buffer.size())
            return false;
        std::copy(recorded->data.begin(), recorded->data.end(), buffer.begin());
        length = static_cast<std::uint32_t>(recorded->data.size());
        return true;
    }
    // Locals receive the store's answer, so the caller's type and length change only when the
    // value was found.
    std::uint32_t foundType = 0;
    std::uint32_t foundLength = 0;
    // For any other root the store is not asked, but the miss is still recorded below, since a
    // replay consumes one entry for that call as well.
    const bool found = root == RegistryRoot::CurrentUser && store->ReadValue(valuePath, foundType, buffer, foundLength);
    if (found) {
        type = foundType;
        length = foundLength;
    }
    if (Recording()) {
        std::optional<RecordedSetting> value;
        // Only the foundLength bytes that were filled are recorded, not the whole buffer; an empty
        // optional records a miss.
        if (found)
            value = RecordedSetting{foundType, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + foundLength)};
        mDemoSync->RecordSettingRead(value);
    }
    return found;
}

bool RegistryAccess::ReadNumber(std::string_view valuePath, std::int32_t& number) {
    std::array<std::uint8_t, 4> bytes{};
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    // The four-byte buffer makes a longer value fail in a replay, and the type test rejects other
    // kinds, such as text that happens to be four bytes long.
    if (!ReadValue(valuePath, type, bytes, length) || type != static_cast<std::uint32_t>(Platform::SettingType::Dword))
        return false;
    number = static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                       std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
    return true;
}

bool RegistryAccess::ReadFlag(std::string_view valuePath, bool& flag) {
    std::int32_t number = 0;
    if (!ReadNumber(valuePath, number))
        return false;
    // Any non-zero number counts as true, not just the 1 that WriteFlag stores.
    flag = number != 0;
    return true;
}

} // namespace Orvel
