#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// Every section name of a game INI file, in file order, however many there are. Nothing when the
// file cannot be read; an empty list for a file without sections.
std::optional<std::vector<std::string>> ListIniSectionNames(std::string_view file);

} // namespace Orvel
