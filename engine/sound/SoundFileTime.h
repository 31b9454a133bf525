#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

// The last-write time of a real file as a FILETIME (100 ns steps since 1601), read from the
// file system so it is the same on every run; 0 when no real file of that path exists (a
// sound found only in the archive).
[[nodiscard]] std::uint64_t GetSourceFileTime(const std::string& path);

} // namespace Orvel
