#pragma once

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Orvel::Tools {

// Walks a tool's command line: "--name" switches, "--name VALUE" options and plain arguments.
//
//     ArgumentReader args(argc, argv);
//     while (args.Next()) {
//         if (args.Value("--out", out)) {}
//         else if (args.Is("--verbose")) verbose = true;
//         else return UsageError(kHelp);
//     }
//
// An option matches only when its values follow; then they are taken and the walk goes on
// after them. Numbers read as strtol/strtoul/strtod do (digits up to the first other character).
class ArgumentReader {
public:
    ArgumentReader(int argc, char** argv) : mArguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0) {}

    // Steps to the next argument; false past the last.
    bool Next() { return ++mAt < mArguments.size(); }
    std::string_view Current() const { return mArguments[mAt]; }
    bool Is(std::string_view name) const { return Current() == name; }
    // The program's own name, as the command line gives it.
    std::string_view Program(std::string_view fallback) const {
        return mArguments.empty() ? fallback : std::string_view(mArguments[0]);
    }

    // The `count` values after the current argument, taken, when it is `name` and they are there;
    // else an empty span and nothing taken.
    std::span<char* const> Values(std::string_view name, std::size_t count) {
        if (!Is(name) || mArguments.size() - mAt - 1 < count)
            return {};
        const std::span<char* const> values = mArguments.subspan(mAt + 1, count);
        mAt += count;
        return values;
    }

    std::optional<std::string_view> Value(std::string_view name) {
        const std::span<char* const> values = Values(name, 1);
        if (values.empty())
            return std::nullopt;
        return values[0];
    }

    // Into a string, a path or anything else made from the text.
    template <class Text>
    requires(std::is_constructible_v<Text, std::string_view> &&
             !std::is_arithmetic_v<Text>) bool Value(std::string_view name, Text& out) {
        const std::optional<std::string_view> value = Value(name);
        if (value)
            out = Text(*value);
        return value.has_value();
    }

    template <class Number>
    requires std::is_arithmetic_v<Number>
    bool Value(std::string_view name, Number& out) {
        const std::span<char* const> values = Values(name, 1);
        if (values.empty())
            return false;
        out = ToNumber<Number>(values[0]);
        return true;
    }

    template <class Number>
    static Number ToNumber(const char* text) {
        if constexpr (std::is_floating_point_v<Number>)
            return static_cast<Number>(std::strtod(text, nullptr));
        else if constexpr (std::is_unsigned_v<Number> && !std::is_same_v<Number, bool>)
            return static_cast<Number>(std::strtoul(text, nullptr, 10));
        else
            return static_cast<Number>(std::strtol(text, nullptr, 10));
    }

private:
    std::span<char* const> mArguments;
    std::size_t mAt = 0; // the program's name; Next() steps to the first argument
};

} // namespace Orvel::Tools
