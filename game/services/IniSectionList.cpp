#include "game/services/IniSectionList.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

std::optional<std::vector<std::string>> ListIniSectionNames(std::string_view file) {
    if (!FileExists(file))
        return std::nullopt;
    const std::size_t size = ReadWholeFile(file).size();
    // An empty file is read well; it holds no section (the INI reader keeps no empty text).
    if (size == 0)
        return std::vector<std::string>{};
    // The names with their terminators never take more room than the file plus the final one.
    std::vector<char> buffer(size + 2);
    if (ListIniSections(file, buffer) == 0)
        return std::nullopt;
    return SectionNames(buffer);
}

} // namespace Orvel
