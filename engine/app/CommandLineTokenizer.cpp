/*
 * Cuts the program path off the command line with OptionsText, then lets Split walk the rest one
 * character at a time and report names with their values.
 */
#include "engine/app/CommandLineTokenizer.h"

namespace Orvel {

std::optional<std::string> CommandLineTokenizer::OptionsText(std::string_view commandLine) {
    std::size_t pathEnd = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        pathEnd = commandLine.find('"', 1);
        if (pathEnd == std::string_view::npos)
            return std::nullopt;
        ++pathEnd;
    } else {
        pathEnd = commandLine.find(' ');
        if (pathEnd == std::string_view::npos)
            return std::nullopt;
    }
    // For `"/g/a" x=1` the closing quote is at 5, pathEnd is 6 and the result is `x=1`. A blank
    // with nothing after it gives an empty string, not nullopt.
    if (pathEnd >= commandLine.size() || commandLine[pathEnd] != ' ')
        return std::nullopt;
    return std::string(commandLine.substr(pathEnd + 1));
}

void CommandLineTokenizer::Split(std::string_view options, const OptionHandler& handler) {
    bool inQuotes = false;
    bool hasValue = false;
    std::string name;
    std::string value;
    const auto endToken = [&] {
        if (!name.empty())
            handler(name, value);
        name.clear();
        value.clear();
        hasValue = false;
    };
    for (std::size_t i = 0; i < options.size(); ++i) {
        const char c = options[i];
        bool tokenEnds = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            tokenEnds = !inQuotes; // a closing quote ends the token
        } else if (c == ' ' && !inQuotes) {
            tokenEnds = true;
        } else if (c == '=') {
            hasValue = true;
        } else if (hasValue) {
            value += c;
        } else {
            name += c;
        }
        // The last character also ends a token. `"a=b c" d` reports a with `b c`, then d with an
        // empty value.
        if (tokenEnds || i + 1 == options.size())
            endToken();
    }
}

} // namespace Orvel
