#pragma once

#include <string>
#include <string_view>

namespace Orvel {

// Paths take '\' and '/' alike as separators.

// The text after the last separator; with withoutExtension, up to its last '.'.
std::string PathFileName(std::string_view path, bool withoutExtension);
// The text before the last separator (with it when keepSeparator); empty without one.
std::string PathFolder(std::string_view path, bool keepSeparator);
std::string StripTrailingSeparator(std::string_view path);
// Appends '\' (backslash set) or '/' unless the path is empty or ends in a separator.
std::string EnsureTrailingSeparator(std::string_view path, bool backslash);
// Joins a relative path onto a base folder, folding leading "." and ".." segments into
// the base. A path with a drive prefix ("C:") is returned unchanged.
std::string ResolveRelativePath(std::string_view path, std::string_view baseFolder);

} // namespace Orvel
