#pragma once

#include <string>

namespace Orvel::Platform {

// What a crash report says of the machine: the kernel (name, release, version, machine)
// and the media library the display and sound stand on.
struct SystemDescription {
    std::string system;
    std::string release;
    std::string version;
    std::string machine;
    std::string mediaLibrary; // "SDL 2.x.y"

    static SystemDescription Query();
};

} // namespace Orvel::Platform
