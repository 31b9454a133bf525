#include "engine/common/StringFormatting.h"

#include "engine/common/StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace Orvel {

std::string FormatStringArgs(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    va_list write;
    va_copy(write, args);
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

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Size, Max, PtrDiff, Wide };

// Formats one argument through the narrow printf with the given conversion spec.
template <class T>
void AppendPrintf(std::u16string& out, const std::string& spec, T value) {
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length <= 0) {
        return;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, spec.c_str(), value);
    out += WidenBytes(text);
}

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

} // namespace

std::u16string FormatWideStringArgs(const char16_t* format, va_list args) {
    va_list ap;
    va_copy(ap, args);
    std::u16string out;
    const std::u16string_view f(format);
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            out.push_back(f[i++]);
            continue;
        }
        const std::size_t start = i++;
        std::string flags;
        while (i < f.size() && std::u16string_view(u"-+ #0'").find(f[i]) != std::u16string_view::npos) {
            flags.push_back(static_cast<char>(f[i++]));
        }
        int width = -1;
        if (i < f.size() && f[i] == u'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++i;
        } else {
            while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                width = (width < 0 ? 0 : width) * 10 + (f[i++] - u'0');
            }
        }
        int precision = -1;
        if (i < f.size() && f[i] == u'.') {
            ++i;
            precision = 0;
            if (i < f.size() && f[i] == u'*') {
                precision = va_arg(ap, int);
                ++i;
            } else {
                while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                    precision = precision * 10 + (f[i++] - u'0');
                }
            }
        }
        Length length = Length::None;
        if (f.substr(i, 3) == u"I64") {
            length = Length::LongLong;
            i += 3;
        } else if (f.substr(i, 3) == u"I32") {
            i += 3;
        } else if (f.substr(i, 2) == u"hh") {
            length = Length::Char;
            i += 2;
        } else if (f.substr(i, 2) == u"ll") {
            length = Length::LongLong;
            i += 2;
        } else if (i < f.size()) {
            switch (f[i]) {
                case u'h':
                    length = Length::Short;
                    ++i;
                    break;
                case u'l':
                    length = Length::Long;
                    ++i;
                    break;
                case u'w':
                    length = Length::Wide;
                    ++i;
                    break;
                case u'L':
                    length = Length::LongDouble;
                    ++i;
                    break;
                case u'z':
                    length = Length::Size;
                    ++i;
                    break;
                case u'j':
                    length = Length::Max;
                    ++i;
                    break;
                case u't':
                    length = Length::PtrDiff;
                    ++i;
                    break;
                default:
                    break;
            }
        }
        if (i >= f.size()) {
            out += f.substr(start);
            break;
        }
        const char16_t conversion = f[i++];
        std::string spec(1, '%');
        spec += flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec.push_back('.');
            spec += std::to_string(precision);
        }
        const bool leftAlign = flags.find('-') != std::string::npos;
        switch (conversion) {
            case u'%':
                out.push_back(u'%');
                break;
            case u'd':
            case u'i': {
                spec.push_back('l');
                spec.push_back('l');
                spec.push_back('d');
                long long value = 0;
                switch (length) {
                    case Length::Char:
                        value = static_cast<signed char>(va_arg(ap, int));
                        break;
                    case Length::Short:
                        value = static_cast<short>(va_arg(ap, int));
                        break;
                    case Length::Long:
                        value = va_arg(ap, long);
                        break;
                    case Length::LongLong:
                        value = va_arg(ap, long long);
                        break;
                    case Length::Size:
                        value = static_cast<long long>(va_arg(ap, std::size_t));
                        break;
                    case Length::Max:
                        value = static_cast<long long>(va_arg(ap, std::intmax_t));
                        break;
                    case Length::PtrDiff:
                        value = va_arg(ap, std::ptrdiff_t);
                        break;
                    default:
                        value = va_arg(ap, int);
                        break;
                }
                AppendPrintf(out, spec, value);
                break;
            }
            case u'u':
            case u'o':
            case u'x':
            case u'X': {
                spec += "ll";
                spec.push_back(static_cast<char>(conversion));
                unsigned long long value = 0;
                switch (length) {
                    case Length::Char:
                        value = static_cast<unsigned char>(va_arg(ap, unsigned));
                        break;
                    case Length::Short:
                        value = static_cast<unsigned short>(va_arg(ap, unsigned));
                        break;
                    case Length::Long:
                        value = va_arg(ap, unsigned long);
                        break;
                    case Length::LongLong:
                        value = va_arg(ap, unsigned long long);
                        break;
                    case Length::Size:
                        value = va_arg(ap, std::size_t);
                        break;
                    case Length::Max:
                        value = static_cast<unsigned long long>(va_arg(ap, std::uintmax_t));
                        break;
                    case Length::PtrDiff:
                        value = static_cast<unsigned long long>(va_arg(ap, std::ptrdiff_t));
                        break;
                    default:
                        value = va_arg(ap, unsigned);
                        break;
                }
                AppendPrintf(out, spec, value);
                break;
            }
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                if (length == Length::LongDouble) {
                    spec.push_back('L');
                    spec.push_back(static_cast<char>(conversion));
                    AppendPrintf(out, spec, va_arg(ap, long double));
                } else {
                    spec.push_back(static_cast<char>(conversion));
                    AppendPrintf(out, spec, va_arg(ap, double));
                }
                break;
            case u'p':
                spec = "%p";
                AppendPrintf(out, spec, va_arg(ap, void*));
                break;
            case u'c':
            case u'C': {
                const bool narrow =
                    length == Length::Short || (conversion == u'C' && length != Length::Long && length != Length::Wide);
                const int raw = va_arg(ap, int);
                const char16_t c =
                    narrow ? static_cast<char16_t>(static_cast<unsigned char>(raw)) : static_cast<char16_t>(raw);
                AppendPadded(out, std::u16string_view(&c, 1), width, leftAlign);
                break;
            }
            case u's':
            case u'S': {
                const bool narrow =
                    length == Length::Short || (conversion == u'S' && length != Length::Long && length != Length::Wide);
                if (narrow) {
                    const char* text = va_arg(ap, const char*);
                    if (text == nullptr) {
                        text = "(null)";
                    }
                    AppendPadded(out, WidenBytes(std::string_view(text, BoundedLength(text, precision))), width,
                                 leftAlign);
                } else {
                    const char16_t* text = va_arg(ap, const char16_t*);
                    if (text == nullptr) {
                        text = u"(null)";
                    }
                    AppendPadded(out, std::u16string_view(text, BoundedLength(text, precision)), width, leftAlign);
                }
                break;
            }
            case u'n':
                // Writing through an argument pointer is never wanted from a format.
                va_arg(ap, void*);
                break;
            default:
                out += f.substr(start, i - start);
                break;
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
