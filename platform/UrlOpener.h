#pragma once

#include <string>
#include <string_view>

namespace Orvel::Platform {

// Opens a web address in the user's browser through xdg-open, started directly with an
// argument vector (never through a shell). Only http and https addresses are handed
// over; anything else (files, other schemes, text with blanks or control characters)
// is refused.
class UrlOpener {
public:
    // The program is replaceable for tests; it is started as: program url.
    explicit UrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}

    static bool IsOpenable(std::string_view url);

    // True when the address was handed to the program (it started); the program's own
    // outcome is not waited for.
    bool Open(std::string_view url) const;

private:
    std::string mProgram;
};

} // namespace Orvel::Platform
