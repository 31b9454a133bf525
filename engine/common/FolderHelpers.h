#pragma once

#include "platform/PathResolver.h"

#include <cstdint>
#include <string_view>

namespace Orvel {

// Folder and file-time helpers. Paths are engine paths ('\' or '/'), looked up through
// the given resolver, so letter case and separators follow the platform's rules.

// Seconds since 1970-01-01 of the file's last write, truncated; 0 when it is missing.
std::int64_t FileWriteTimeSeconds(const Platform::PathResolver& files, std::string_view path);

// Creates the folder and every folder before it; failures are ignored.
void CreateFolderPath(const Platform::PathResolver& files, std::string_view path);

// Deletes a folder with everything in it. False for a name shorter than two characters,
// a missing folder, or anything that could not be removed.
[[nodiscard]] bool RemoveFolderTree(const Platform::PathResolver& files, std::string_view folder);

} // namespace Orvel
