#pragma once

#include <span>
#include <string>
#include <vector>

namespace Orvel::Platform {

// The process's command line as one text, the form the engine reads its options from:
// the program path in double quotes, then the arguments separated by blanks; an
// argument holding a blank, a tab or a double quote is quoted with inner quotes
// escaped by a backslash (the usual Windows rules), so splitting gives it back whole.
class CommandLine {
public:
    static std::string Join(std::span<const char* const> arguments);
    // Splits a command line as Join builds it (and as Windows programs split theirs).
    static std::vector<std::string> Split(const std::string& commandLine);
};

} // namespace Orvel::Platform
