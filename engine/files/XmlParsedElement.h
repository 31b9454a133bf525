#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Orvel {

enum class XmlElementType : std::int32_t {
    None = 0,
    Start = 1,
    End = 2,
    Text = 3,
    Instruction = 4,
    Comment = 5,
};

// One element as the pull parser hands it out; owned by the caller and reused across reads.
struct XmlParsedElement {
    using AttributeMap = std::map<std::u16string, std::u16string>;

    XmlElementType type = XmlElementType::None;
    std::u16string section;         // open start tags when the read began, joined by "/"
    std::u16string value;           // tag name, text, or instruction target
    std::u16string instructionText; // instruction text after the target, or comment text
    AttributeMap attributes;
    std::vector<AttributeMap::iterator> attributeOrder; // one per store, in store order
};

} // namespace Orvel
