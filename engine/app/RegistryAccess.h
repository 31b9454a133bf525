#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/SettingsStore.h"

namespace Orvel {

class DemoSync;

// Where a registry read looks. Only the current user's key exists here; reads of another
// root find nothing.
enum class RegistryRoot { CurrentUser, LocalMachine };

// The application's registry: values addressed by a path relative to the registry key
// ("MusicVolume", "Test3D\\RuntimeError"), kept in the settings store of that key. Every
// write and read goes through the demo synchronisation when one is attached, so that a
// replay sees the answers of the recorded run. While the key name is empty every
// operation does nothing and reports failure.
class RegistryAccess {
public:
    // The folder of a key's settings file.
    using FolderOfKey = std::function<std::filesystem::path(std::string_view keyName)>;

    explicit RegistryAccess(FolderOfKey folderOfKey);
    RegistryAccess(const RegistryAccess&) = delete;
    RegistryAccess& operator=(const RegistryAccess&) = delete;
    ~RegistryAccess();

    // The key name; one trailing separator is ignored ("Cafe\\" is the key "Cafe").
    void SetKeyName(std::string_view keyName);
    const std::string& KeyName() const { return mKeyName; }
    // The store of the current key; null while the key name is empty. For code that keeps
    // values of its own under the key without demo synchronisation.
    Platform::SettingsStore* Store();

    void SetDemoSync(DemoSync* demoSync) { mDemoSync = demoSync; }
    // Told once for each run of failed saves of the settings file: the file and why.
    using SaveFailureReport = std::function<void(const std::filesystem::path& file, const std::string& reason)>;
    void SetSaveFailureReport(SaveFailureReport report) { mSaveFailureReport = std::move(report); }

    [[nodiscard]] bool WriteValue(std::string_view valuePath, std::uint32_t type, std::span<const std::uint8_t> data);
    [[nodiscard]] bool WriteText(std::string_view valuePath, std::string_view text);
    [[nodiscard]] bool WriteNumber(std::string_view valuePath, std::int32_t number);
    [[nodiscard]] bool WriteFlag(std::string_view valuePath, bool flag);
    // Into the store alone, never through a demo (a mark of the start that no demo holds); a
    // failure is told as the others are.
    [[nodiscard]] bool WriteNumberOutsideDemo(std::string_view valuePath, std::int32_t number);
    // Not synchronised with a demo; no result. A replay deletes nothing.
    void DeleteValue(std::u16string_view valuePath);

    // Like a registry query: true with the type, the bytes in the buffer and their count
    // in length; false when the value is missing or does not fit the buffer.
    [[nodiscard]] bool ReadValue(std::string_view valuePath, std::uint32_t& type, std::span<std::uint8_t> buffer,
                                 std::uint32_t& length, RegistryRoot root = RegistryRoot::CurrentUser);
    // A DWORD value only; the out argument is written only on success.
    [[nodiscard]] bool ReadNumber(std::string_view valuePath, std::int32_t& number);
    [[nodiscard]] bool ReadFlag(std::string_view valuePath, bool& flag);

    // The settings file of a key, below its folder.
    static constexpr const char* kFileName = "settings.reg";

private:
    bool Playing() const;
    bool Recording() const;
    void ReportSaveFailure(Platform::SettingsStore& store) const;

    FolderOfKey mFolderOfKey;
    std::string mKeyName;
    std::unique_ptr<Platform::SettingsStore> mStore;
    DemoSync* mDemoSync = nullptr;
    SaveFailureReport mSaveFailureReport;
};

} // namespace Orvel
