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
    // $XDG_RUNTIME_DIR when set and absolute, else the config base (for locks and sockets).
    std::filesystem::path RuntimeFolder() const;

    std::filesystem::path Home() const;

private:
    std::filesystem::path Base(std::string_view variable, std::string_view fallback) const;
    Environment mEnvironment;
};

} // namespace Orvel::Platform
