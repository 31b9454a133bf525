#pragma once

#include <filesystem>
#include <string_view>

namespace Orvel::Platform {

// Where a copy of a damaged or replaced file is kept: "<file><suffix>" when free, else the first
// free "<file><suffix>.2" .. "<file><suffix>.kMaxAsideCopies", so an earlier copy is never
// overwritten; once all are taken the last one is reused, so the first copies stay.
std::filesystem::path AsidePath(const std::filesystem::path& file, std::string_view suffix);

inline constexpr int kMaxAsideCopies = 9;

} // namespace Orvel::Platform
