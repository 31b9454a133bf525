#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Platform {

// The per-user folders of the XDG base-directory rules: application data (and player
// files) under $XDG_DATA_HOME/<product>/, settings under $XDG_CONFIG_HOME/<registry key>/,
// with ~/.local/share and ~/.config when the variables are unset, empty or not absolute.
// The environment is injectable so tests need not touch the real one.
class UserFolders {
public:
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // Reads the process environment (and the password database when HOME is unset).
    UserFolders();
    explicit UserFolders(Environment environment);

    // "$XDG_DATA_HOME/<product>/"; the product name is used as one folder name.
    std::filesystem::path DataFolder(std::string_view product) const;
    // "$XDG_CONFIG_HOME/<key>/"; a registry key's '\' separators become sub-folders.
    std::filesystem::path ConfigFolder(std::string_view registryKey) const;
    // "<runtime>/<product>/" for locks and pipes: $XDG_RUNTIME_DIR when set and absolute,
    // else the config base.
    std::filesystem::path RuntimeFolder(std::string_view product) const;

    std::filesystem::path Home() const;

    // Makes a folder of the program's with its missing parents, but never a missing home
    // folder or anything above it: a HOME that names no folder is reported in why.
    [[nodiscard]] bool MakeFolder(const std::filesystem::path& folder, std::string* why = nullptr) const;
    // True when the path lies below a home folder that does not exist.
    bool BelowMissingHome(const std::filesystem::path& path) const;

private:
    std::filesystem::path Base(std::string_view variable, std::string_view fallback) const;
    Environment mEnvironment;
};

} // namespace Orvel::Platform
