#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/common/Buffer.h"
#include "engine/common/NumberParsing.h"
#include "engine/common/PathHelpers.h"
#include "engine/common/StringHelpers.h"

// Values from data files (XML attribute texts, paths, demo bytes) reach these helpers
// unchecked: none may read out of bounds, and a few results must hold their shape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    int integer = 0;
    double decimal = 0;
    if (!Orvel::ParseInteger(text, integer) && integer != 0)
        __builtin_trap();
    if (!Orvel::ParseDecimal(text, decimal) && decimal != 0)
        __builtin_trap();
    Orvel::TrimWhitespace(text);

    const std::size_t half = size / 2;
    Orvel::ResolveRelativePath(text.substr(0, half), text.substr(half));
    Orvel::FindIgnoringCase(text.substr(0, half), text.substr(half));
    Orvel::PathFileName(text, true);
    Orvel::PathFolder(text, true);

    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (Orvel::DecodeXmlEntities(wide).size() > wide.size())
        __builtin_trap();
    const std::string narrow = Orvel::WideToNarrow(wide);
    if (!narrow.empty() && narrow.size() < wide.size())
        __builtin_trap();
    Orvel::ParseIntegerWide(wide, integer);
    Orvel::ParseDecimalWide(wide, decimal);
    Orvel::UpperCaseCopyWide(wide);

    // Read the bytes back as a stream of mixed widths, as a damaged demo would be read.
    Orvel::Buffer buffer;
    buffer.AssignBytes(std::span<const std::uint8_t>(data, size));
    for (std::size_t i = 0; i < size && !buffer.IsReadDone(); ++i) {
        switch (data[i] % 6) {
            case 0:
                buffer.GetBits(data[i] % 33, (data[i] & 0x40) != 0);
                break;
            case 1:
                buffer.GetByte();
                break;
            case 2:
                buffer.GetInt16();
                break;
            case 3:
                buffer.GetInt32();
                break;
            case 4:
                buffer.GetString();
                break;
            default:
                buffer.GetBool();
                break;
        }
    }
    return 0;
}
