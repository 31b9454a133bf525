#pragma once

// What every tool prints for --help (on stdout, exit 0) and for a wrong command line (on
// stderr, exit 2): what the tool does, then its usage and options.

#include <cstdio>
#include <string_view>

namespace Orvel::Tools {

inline bool HelpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

inline int PrintHelp(std::string_view help) {
    std::fwrite(help.data(), 1, help.size(), stdout);
    return 0;
}

inline int UsageError(std::string_view help) {
    std::fwrite(help.data(), 1, help.size(), stderr);
    return 2;
}

} // namespace Orvel::Tools
