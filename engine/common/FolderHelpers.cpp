#include "engine/common/FolderHelpers.h"

#include "platform/Diagnostics.h"

#include <optional>

namespace Orvel {

namespace {
// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeUnixEpoch = 116444736000000000LL;
constexpr std::int64_t kFileTimePerSecond = 10000000LL;
} // namespace

std::int64_t FileWriteTimeSeconds(const Platform::PathResolver& files, std::string_view path) {
    const std::optional<Platform::FileTimes> times = files.Times(path);
    if (!times) {
        return 0;
    }
    return (static_cast<std::int64_t>(times->lastWrite) - kFileTimeUnixEpoch) / kFileTimePerSecond;
}

void CreateFolderPath(const Platform::PathResolver& files, std::string_view path) {
    if (path.empty()) {
        return;
    }
    // Creates the parents as it goes; an existing folder is no error to report, and callers
    // of this helper ignore failures by contract, so a real one is only logged.
    if (!files.CreateFolder(path))
        Platform::Diagnostics::Log("CreateFolderPath: could not create " + std::string(path));
}

bool RemoveFolderTree(const Platform::PathResolver& files, std::string_view folder) {
    if (folder.size() < 2) {
        return false;
    }
    return files.RemoveFolder(folder);
}

} // namespace Orvel
