#include "game/services/IniSectionList.h"

#include "game/objects/FileHelpers.h"
#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"

#include <cstdio>

namespace Orvel {

std::optional<std::vector<std::string>> ListIniSectionNames(std::string_view file) {
    const FileHandle handle = OpenFileMode(file, 1);
    if (!handle)
        return std::nullopt;
    // The length first: a file beyond what the INI reader takes is not read whole for it.
    const long length = std::fseek(handle.get(), 0, SEEK_END) == 0 ? std::ftell(handle.get()) : -1;
    if (length < 0 || length > kMaxIniFileBytes)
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
