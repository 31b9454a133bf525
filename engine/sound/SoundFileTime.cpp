/*
 * Looks a path up through the archive layer's resolver for real files and reports its write time,
 * with 0 for anything but a regular file, directories included.
 */
#include "engine/sound/SoundFileTime.h"

#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

namespace Orvel {

std::uint64_t GetSourceFileTime(const std::string& path) {
    const Platform::PathResolver& files = PakRealFileResolver();
    const auto real = files.Resolve(path);
    if (!real || !std::filesystem::is_regular_file(*real)) {
        return 0;
    }
    const auto times = files.Times(path);
    return times ? times->lastWrite : 0;
}

} // namespace Orvel
