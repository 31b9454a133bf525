#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel {

// The application's reading of its command line: one text, the program path first
// (quoted or ending at the first blank), then options written name=value and separated
// by blanks. A double quote toggles quoting and is dropped; the first "=" of a token
// starts its value and any later "=" is dropped, also inside quotes.
class CommandLineTokenizer {
public:
    using OptionHandler = std::function<void(const std::string& name, const std::string& value)>;

    // The text after the program path and its blank; nullopt when nothing follows the
    // path, or when a quoted path has no closing quote.
    static std::optional<std::string> OptionsText(std::string_view commandLine);

    // Calls the handler for every token with a non-empty name, in order.
    static void Split(std::string_view options, const OptionHandler& handler);
};

} // namespace Orvel
