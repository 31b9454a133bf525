/*
 * Turns an argument list into one command line and back. Join quotes the arguments that need it
 * through AppendQuoted, and Split undoes this with the matching backslash rule: backslashes are
 * special only when a double quote follows them.
 */
#include "platform/CommandLine.h"

namespace Orvel::Platform {

namespace {

// Backslashes are counted and held back until the next character shows whether they must be
// doubled. One backslash before an inner quote becomes three, and a folder ending in a backslash
// ends in two, as a single one would escape the closing quote.
void AppendQuoted(std::string& out, const std::string& argument) {
    out += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\'); // each backslash doubled, then the escaped quote
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\'); // before the closing quote
    out += '"';
}

} // namespace

std::string CommandLine::Join(std::span<const char* const> arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == nullptr)
            break;
        const std::string argument = arguments[i];
        if (i != 0)
            line += ' ';
        // An empty argument needs its quotes, or Split would see only blanks and lose it.
        if (i == 0 || argument.empty() || argument.find_first_of(" \t\"") != std::string::npos)
            AppendQuoted(line, argument);
        else
            line += argument;
    }
    return line;
}

std::vector<std::string> CommandLine::Split(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (true) {
        while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
            std::size_t backslashes = 0;
            while (i < n && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && commandLine[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and switch quoting.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                    argument += '"';
                else
                    quoted = !quoted;
                ++i;
            } else {
                argument.append(backslashes, '\\');
                if (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t')))
                    argument += commandLine[i++];
            }
        }
        // Reached for a bare pair of quotes too, which yields an empty argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace Orvel::Platform
