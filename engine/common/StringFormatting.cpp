/*
 * Builds strings from printf-style formats. The narrow functions leave the work to vsnprintf; the
 * wide ones read the format themselves, picking each argument's type from its length modifier and
 * conversion letter. Numbers go through the narrow snprintf and are widened, while characters and
 * text are padded and cut here. The wide helpers share one argument list by reference, so each
 * goes on where the one before stopped.
 */
#include "engine/common/StringFormatting.h"

#include "engine/common/StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace Orvel {

// Runs vsnprintf twice, first to measure and then to write. Each pass uses up its list, so both
// work on copies and the caller's args stays usable.
std::string FormatStringArgs(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Covers an encoding error, which is negative, as well as an empty result.
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    va_list write;
    va_copy(write, args);
    // The extra one is for the terminator, which lands on the string's own closing null.
    std::vsnprintf(out.data(), out.size() + 1, format, write);
    va_end(write);
    return out;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatStringArgs(format, args);
    va_end(args);
    return out;
}

namespace {

// Wide matters only for characters and text; the integer fetchers treat it like None.
enum class Length { None, Char, Short, Long, LongLong, LongDouble, Size, Max, PtrDiff, Wide };

// Formats one argument through the narrow printf with the given conversion spec.
template <class T>
void AppendPrintf(std::u16string& out, const std::string& spec, T value) {
    // snprintf trusts the spec, so its length modifier and letter must fit T exactly.
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length <= 0) {
        return;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, spec.c_str(), value);
    out += WidenBytes(text);
}

// Pads with spaces up to width, counted in UTF-16 units. A width of -1, or one no larger than the
// text, adds nothing, and the text is never cut here.
void AppendPadded(std::u16string& out, std::u16string_view text, int width, bool leftAlign) {
    const std::size_t pad =
        width > 0 && static_cast<std::size_t>(width) > text.size() ? static_cast<std::size_t>(width) - text.size() : 0;
    if (!leftAlign) {
        out.append(pad, u' ');
    }
    out += text;
    if (leftAlign) {
        out.append(pad, u' ');
    }
}

// Tests the precision before it reads the next unit, so text with a precision need not be
// null-terminated within that many units. A negative precision means no limit, and then the
// terminator is required.
std::size_t BoundedLength(const char16_t* text, int precision) {
    std::size_t n = 0;
    while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n] != 0) {
        ++n;
    }
    return n;
}

std::size_t BoundedLength(const char* text, int precision) {
    std::size_t n = 0;
    while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n] != 0) {
        ++n;
    }
    return n;
}

// A conversion's flags, width, precision and length as read from the format.
struct Conversion {
    std::string flags;
    // -1 means not given. For the precision this differs from 0: "%f" prints six decimals and
    // "%.0f" none.
    int width = -1;
    int precision = -1;
    Length length = Length::None;

    bool LeftAligned() const { return flags.find('-') != std::string::npos; }
    // The narrow printf spec of what was read: '%', flags, width, '.' precision.
    std::string PrintfSpec() const {
        // The length modifier is left out because integers are widened to 64-bit types first and
        // AppendArgument adds the modifier that fits: "%5hd" ends up as "%5lld".
        std::string spec(1, '%');
        spec += flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec.push_back('.');
            spec += std::to_string(precision);
        }
        return spec;
    }
};

// Accepts an index at the end, since the format may stop inside a conversion.
bool IsDigit(std::u16string_view f, std::size_t i) {
    return i < f.size() && f[i] >= u'0' && f[i] <= u'9';
}

// A '*' width takes an argument, and a negative one aligns left.
void ReadWidth(std::u16string_view f, std::size_t& i, va_list& ap, Conversion& c) {
    if (i < f.size() && f[i] == u'*') {
        c.width = va_arg(ap, int);
        if (c.width < 0) {
            c.flags.push_back('-');
            c.width = -c.width;
        }
        ++i;
        return;
    }
    while (IsDigit(f, i)) {
        // The -1 of an absent width has to become 0 before the first digit: "12" goes 0 * 10 + 1 =
        // 1, then 1 * 10 + 2 = 12.
        c.width = (c.width < 0 ? 0 : c.width) * 10 + (f[i++] - u'0');
    }
}

void ReadPrecision(std::u16string_view f, std::size_t& i, va_list& ap, Conversion& c) {
    if (i >= f.size() || f[i] != u'.') {
        return;
    }
    ++i;
    // A dot without digits means precision 0, so "%.s" prints no text.
    c.precision = 0;
    if (i < f.size() && f[i] == u'*') {
        // A negative value is kept, and the code that uses the precision takes it as not given.
        c.precision = va_arg(ap, int);
        ++i;
        return;
    }
    while (IsDigit(f, i)) {
        c.precision = c.precision * 10 + (f[i++] - u'0');
    }
}

// The length modifier, with the Windows forms I64 and I32 (the latter changes nothing).
Length ReadLength(std::u16string_view f, std::size_t& i) {
    // The first match wins, so longer modifiers come before their own beginnings. With "l" ahead
    // of "ll", "%lld" would leave an 'l' to be read as the conversion letter.
    static constexpr std::pair<std::u16string_view, Length> kModifiers[] = {
        {u"I64", Length::LongLong}, {u"I32", Length::None}, {u"hh", Length::Char},   {u"ll", Length::LongLong},
        {u"h", Length::Short},      {u"l", Length::Long},   {u"w", Length::Wide},    {u"L", Length::LongDouble},
        {u"z", Length::Size},       {u"j", Length::Max},    {u"t", Length::PtrDiff},
    };
    for (const auto& [text, length] : kModifiers) {
        if (f.substr(i, text.size()) == text) {
            i += text.size();
            return length;
        }
    }
    return Length::None;
}

// Everything between '%' and the conversion letter.
Conversion ReadConversion(std::u16string_view f, std::size_t& i, va_list& ap) {
    Conversion c;
    while (i < f.size() && std::u16string_view(u"-+ #0'").find(f[i]) != std::u16string_view::npos) {
        c.flags.push_back(static_cast<char>(f[i++]));
    }
    // Width before precision is also the order in which "%*.*f" takes its two int arguments.
    ReadWidth(f, i, ap, c);
    ReadPrecision(f, i, ap, c);
    c.length = ReadLength(f, i);
    return c;
}

// Fetches a signed integer and widens it. Variadic calls promote char and short to int, so these
// are fetched as int and then cut down: 300 with "hh" gives 44.
long long SignedArgument(Length length, va_list& ap) {
    switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(ap, int));
        case Length::Short:
            return static_cast<short>(va_arg(ap, int));
        case Length::Long:
            return va_arg(ap, long);
        case Length::LongLong:
            return va_arg(ap, long long);
        case Length::Size:
            return static_cast<long long>(va_arg(ap, std::size_t));
        case Length::Max:
            return static_cast<long long>(va_arg(ap, std::intmax_t));
        case Length::PtrDiff:
            return va_arg(ap, std::ptrdiff_t);
        default:
            return va_arg(ap, int);
    }
}

// Works like SignedArgument, but the narrow casts drop the upper bits without a sign: 0x1FF with
// "hh" gives 255.
unsigned long long UnsignedArgument(Length length, va_list& ap) {
    switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(ap, unsigned));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(ap, unsigned));
        case Length::Long:
            return va_arg(ap, unsigned long);
        case Length::LongLong:
            return va_arg(ap, unsigned long long);
        case Length::Size:
            return va_arg(ap, std::size_t);
        case Length::Max:
            return static_cast<unsigned long long>(va_arg(ap, std::uintmax_t));
        case Length::PtrDiff:
            return static_cast<unsigned long long>(va_arg(ap, std::ptrdiff_t));
        default:
            return va_arg(ap, unsigned);
    }
}

// %c and %C: 'h' or a bare %C takes a narrow character, 'l', 'w' or a bare %c a wide one.
void AppendCharacter(std::u16string& out, char16_t conversion, const Conversion& c, va_list& ap) {
    const bool narrow =
        c.length == Length::Short || (conversion == u'C' && c.length != Length::Long && c.length != Length::Wide);
    const int raw = va_arg(ap, int);
    // Going through unsigned char stops sign extension: the byte 0xE9 becomes U+00E9 and not
    // U+FFE9.
    const char16_t ch = narrow ? static_cast<char16_t>(static_cast<unsigned char>(raw)) : static_cast<char16_t>(raw);
    AppendPadded(out, std::u16string_view(&ch, 1), c.width, c.LeftAligned());
}

// %s and %S, narrow or wide as for characters; a null string prints "(null)".
void AppendText(std::u16string& out, char16_t conversion, const Conversion& c, va_list& ap) {
    const bool narrow =
        c.length == Length::Short || (conversion == u'S' && c.length != Length::Long && c.length != Length::Wide);
    if (narrow) {
        const char* text = va_arg(ap, const char*);
        if (text == nullptr) {
            text = "(null)";
        }
        AppendPadded(out, WidenBytes(std::string_view(text, BoundedLength(text, c.precision))), c.width,
                     c.LeftAligned());
    } else {
        const char16_t* text = va_arg(ap, const char16_t*);
        if (text == nullptr) {
            text = u"(null)";
        }
        AppendPadded(out, std::u16string_view(text, BoundedLength(text, c.precision)), c.width, c.LeftAligned());
    }
}

// Appends one converted argument; false for a conversion letter it does not know.
bool AppendArgument(std::u16string& out, char16_t conversion, const Conversion& c, va_list& ap) {
    std::string spec = c.PrintfSpec();
    switch (conversion) {
        case u'%':
            // Takes no value, and flags or a width read before it have no effect.
            out.push_back(u'%');
            return true;
        case u'd':
        case u'i':
            AppendPrintf(out, spec + "lld", SignedArgument(c.length, ap));
            return true;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            spec += "ll";
            spec.push_back(static_cast<char>(conversion));
            AppendPrintf(out, spec, UnsignedArgument(c.length, ap));
            return true;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // A float arrives promoted to double, so 'L' is the only modifier that changes the
            // type to fetch.
            if (c.length == Length::LongDouble) {
                spec.push_back('L');
                spec.push_back(static_cast<char>(conversion));
                AppendPrintf(out, spec, va_arg(ap, long double));
            } else {
                spec.push_back(static_cast<char>(conversion));
                AppendPrintf(out, spec, va_arg(ap, double));
            }
            return true;
        case u'p':
            // Flags, width and precision are dropped here, and the look of the pointer is up to
            // the platform's printf.
            AppendPrintf(out, "%p", va_arg(ap, void*));
            return true;
        case u'c':
        case u'C':
            AppendCharacter(out, conversion, c, ap);
            return true;
        case u's':
        case u'S':
            AppendText(out, conversion, c, ap);
            return true;
        // The argument is still consumed, so that the conversions after it read their own.
        case u'n':
            // Writing through an argument pointer is never wanted from a format.
            va_arg(ap, void*);
            return true;
        default:
            // No value is fetched for an unknown letter; the caller prints the conversion text
            // instead.
            return false;
    }
}

} // namespace

std::u16string FormatWideStringArgs(const char16_t* format, va_list args) {
    va_list ap;
    // The copy spares the caller's list and also gives a real va_list object: where va_list is an
    // array type, the parameter is just a pointer and could not bind to va_list&.
    va_copy(ap, args);
    std::u16string out;
    const std::u16string_view f(format);
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            out.push_back(f[i++]);
            continue;
        }
        // Keeps the position of the '%' so that a conversion that cannot be carried out can be
        // copied as written.
        const std::size_t start = i++;
        const Conversion conversion = ReadConversion(f, i, ap);
        if (i >= f.size()) {
            // The format ended inside a conversion, as in "50%", so its tail is output unchanged.
            out += f.substr(start);
            break;
        }
        const char16_t letter = f[i++];
        if (!AppendArgument(out, letter, conversion, ap)) {
            // The whole conversion is copied, letter included: "%5y" prints as "%5y".
            out += f.substr(start, i - start);
        }
    }
    va_end(ap);
    return out;
}

std::u16string FormatWideString(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = FormatWideStringArgs(format, args);
    va_end(args);
    return out;
}

} // namespace Orvel
