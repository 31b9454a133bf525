#include "game/level/IniSectionList.h"

#include "game/level/GameHelpers.h"
#include "game/objects/IniReader.h"

namespace Orvel {

namespace {

constexpr std::size_t kFirstBufferSize = 20000;
// The names of a file never take more room than the file; this only stops a runaway.
constexpr std::size_t kLargestBufferSize = std::size_t{1} << 28;

} // namespace

std::optional<std::vector<std::string>> ListIniSectionNames(std::string_view file) {
    std::string probe;
    if (IniFileReadString(file, "", "", probe, 0) == kIniNoFile)
        return std::nullopt;
    for (std::size_t size = kFirstBufferSize; size <= kLargestBufferSize; size *= 2) {
        std::vector<char> buffer(size);
        if (ListIniSections(file, buffer) != 0)
            return SectionNames(buffer);
        // The file may have gone meanwhile.
        if (IniFileReadString(file, "", "", probe, 0) == kIniNoFile)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Orvel
