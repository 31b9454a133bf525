/*
 * Turns environment variables and names into per-user paths, and makes folders on request. The
 * path getters only compute: they create nothing and keep no result, asking mEnvironment again on
 * each call. The data, config and runtime folders rest on Base, which falls back on Home.
 */
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "platform/PathResolver.h"

namespace Orvel::Platform {

namespace {

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

// A name made safe as one folder name: no separators, never "." or "..".
std::string FolderName(std::string_view name) {
    std::string out;
    for (const char c : name)
        out += (c == '/' || c == '\\') ? '_' : c;
    // An empty name becomes "_" and ".." becomes "_..", so a product always adds one level below
    // the base.
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

} // namespace

UserFolders::UserFolders() : mEnvironment(ProcessEnvironment) {}

UserFolders::UserFolders(Environment environment) : mEnvironment(std::move(environment)) {}

// An empty HOME counts as unset; the password entry comes next, and /tmp is the last resort.
std::filesystem::path UserFolders::Home() const {
    if (const auto home = mEnvironment("HOME"); home && !home->empty())
        return *home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/tmp";
}

bool UserFolders::MakeFolder(const std::filesystem::path& folder, std::string* why) const {
    const auto fail = [why](std::string reason) {
        if (why != nullptr)
            *why = std::move(reason);
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    if (BelowMissingHome(folder))
        return fail("the home folder " + Home().string() + " does not exist");
    std::filesystem::create_directories(folder, ec);
    // An error does not count when the folder exists by now, for example because another process
    // made it meanwhile.
    if (ec && !std::filesystem::is_directory(folder))
        return fail(ec.message());
    return true;
}

// Compares whole path components, so /home/u covers /home/u/.config but not /home/user. The home
// folder itself counts too.
bool UserFolders::BelowMissingHome(const std::filesystem::path& path) const {
    std::filesystem::path home = Home().lexically_normal();
    // A trailing slash leaves an empty last component, which would keep /home/u/ from matching
    // /home/u/.config.
    if (!home.has_filename())
        home = home.parent_path();
    const std::filesystem::path wanted = path.lexically_normal();
    std::error_code ec;
    return std::mismatch(home.begin(), home.end(), wanted.begin(), wanted.end()).first == home.end() &&
           !std::filesystem::is_directory(home, ec);
}

std::filesystem::path UserFolders::Base(std::string_view variable, std::string_view fallback) const {
    // The rules say a relative value is invalid and must be ignored.
    if (const auto value = mEnvironment(variable); value && !value->empty() && value->front() == '/')
        return *value;
    return Home() / fallback;
}

std::filesystem::path UserFolders::DataFolder(std::string_view product) const {
    // The empty last part adds the closing slash: with HOME=/home/u and XDG_DATA_HOME unset, "a/b"
    // gives /home/u/.local/share/a_b/.
    return Base("XDG_DATA_HOME", ".local/share") / FolderName(product) / "";
}

std::filesystem::path UserFolders::ConfigFolder(std::string_view registryKey) const {
    std::filesystem::path path = Base("XDG_CONFIG_HOME", ".config");
    bool any = false;
    for (const std::string& part : PathResolver::SplitEnginePath(registryKey)) {
        // Appending "/" would throw away the base, since operator/= lets an absolute part replace
        // the path.
        if (part == "/" || part == "..")
            continue; // a key never leaves the config folder
        path /= part;
        any = true;
    }
    // A key with no usable part still gets a folder of its own instead of the shared config base.
    if (!any)
        path /= "_";
    return path / "";
}

std::filesystem::path UserFolders::RuntimeFolder(std::string_view product) const {
    if (const auto value = mEnvironment("XDG_RUNTIME_DIR"); value && !value->empty() && value->front() == '/')
        return std::filesystem::path(*value) / FolderName(product) / "";
    return Base("XDG_CONFIG_HOME", ".config") / FolderName(product) / "";
}

} // namespace Orvel::Platform
