/*
 * Gathers the kernel's names from uname and the version of the SDL library the process runs with,
 * as plain strings.
 */
#include "platform/crash/SystemDescription.h"

#include <SDL.h>
#include <sys/utsname.h>

namespace Orvel::Platform {

SystemDescription SystemDescription::Query() {
    SystemDescription description;
    utsname names{};
    // When uname fails, the four kernel strings stay empty and the SDL version is still filled in.
    if (uname(&names) == 0) {
        description.system = names.sysname;
        description.release = names.release;
        description.version = names.version;
        description.machine = names.machine;
    }
    SDL_version linked{};
    SDL_GetVersion(&linked);
    description.mediaLibrary =
        "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." + std::to_string(linked.patch);
    return description;
}

} // namespace Orvel::Platform
