#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Orvel {

namespace Platform {
class PathResolver;
struct FolderEntry;
} // namespace Platform

class DDInterface;

// Saves the frame the display last composed (its draw surface) as the next numbered PNG,
// "image<N>.png", in the folder "_screenshots" of the application-data folder.
class ScreenshotSaver {
public:
    static constexpr const char* kFolderName = "_screenshots";

    // One more than the largest N of the names that start "image<N>"; 1 when there is none.
    static std::int32_t NextNumber(std::span<const Platform::FolderEntry> entries);

    // The engine path of the file written, or empty when the display has no draw surface or
    // its pixels could not be read (no number is used up then).
    static std::string Save(DDInterface& display, const Platform::PathResolver& files,
                            const std::string& appDataFolder);
};

} // namespace Orvel
