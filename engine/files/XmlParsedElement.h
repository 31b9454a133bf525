#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// The path of open start tags, names joined by "/". Only the parser writes it, and a record
// it filled last is brought up to date by the change alone, so that deep nesting costs the
// length of its names rather than a whole copy of the path for every element.
class XmlSectionPath {
public:
    const std::u16string& Text() const noexcept { return mText; }
    operator const std::u16string&() const noexcept { return mText; }
    bool empty() const noexcept { return mText.empty(); }
    friend bool operator==(const XmlSectionPath& path, std::u16string_view text) { return path.mText == text; }

private:
    friend class XMLParser;
    std::u16string mText;
    // The parser that wrote the text and the number of its write; a copy carries both, so
    // they always name the text held.
    std::shared_ptr<const void> mWriter;
    std::uint64_t mWrite = 0;
};

// One element as the pull parser hands it out; owned by the caller and reused across reads.
struct XmlParsedElement {
    using AttributeMap = std::map<std::u16string, std::u16string>;

    XmlElementType type = XmlElementType::None;
    XmlSectionPath section;         // open start tags when the read began, joined by "/"
    std::u16string value;           // tag name, text, or instruction target
    std::u16string instructionText; // instruction text after the target, or comment text
    AttributeMap attributes;
    std::vector<AttributeMap::iterator> attributeOrder; // one per store, in store order
};

} // namespace Orvel
