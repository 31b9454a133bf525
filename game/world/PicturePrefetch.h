#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// Guesses which picture files a loader will ask the image cache for, so they can be decoded
// ahead on several threads: the values of an INI text that end in a picture extension, taken
// as the INI reader gives them (blanks after "=" skipped, the rest of the line kept), each
// once, in order of appearance.
std::vector<std::string> PicturePathsInIniText(std::string_view text);

// The picture values of one INI file (none when it cannot be read).
std::vector<std::string> PicturePathsOfIniFile(const std::string& file);

// The picture values of every object file a prototype list names ("path" of each section), and
// of the INI files those name in turn (one level down).
std::vector<std::string> PicturePathsOfProtoList(const std::string& protoFile);

} // namespace Orvel
