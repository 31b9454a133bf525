/*
 * Builds a tree of XmlNode from the parser's stream of start and end elements, with a stack of
 * pointers to the elements still open. Other element types are skipped.
 */
#include "tools/datacompiler/XmlDocument.h"

#include "engine/files/XMLParser.h"
#include "platform/TextConversion.h"

#include <vector>

namespace Orvel::Data {

namespace {

std::string Utf8(const std::u16string& text) {
    return Platform::TextConversion::Utf16ToUtf8(text);
}

} // namespace

bool XmlDocument::Load(const std::string& path, XmlNode& root, std::string& error) {
    XMLParser parser;
    if (!parser.OpenFile(path)) {
        error = path + ": cannot open";
        return false;
    }
    // Clears what the caller's node held before; a failure further down can still leave a partly
    // built tree in it.
    root = XmlNode{};
    bool haveRoot = false;
    // The open elements, innermost last; the root is kept outside the stack.
    std::vector<XmlNode*> open;
    XmlParsedElement element;
    while (parser.ReadNextElement(element)) {
        if (element.type == XmlElementType::Start) {
            XmlNode node;
            node.name = Utf8(element.value);
            node.line = parser.GetLineNumber();
            for (const auto& attribute : element.attributeOrder)
                node.attributes.emplace_back(Utf8(attribute->first), Utf8(attribute->second));
            if (open.empty()) {
                if (haveRoot) {
                    error = path + ":" + std::to_string(node.line) + ": a second root element <" + node.name + ">";
                    return false;
                }
                root = std::move(node);
                haveRoot = true;
                open.push_back(&root);
            } else {
                open.back()->children.push_back(std::move(node));
                // Only the innermost open element gains children, and its earlier children are
                // already off the stack, so a reallocation of that vector leaves no stacked
                // pointer dangling.
                open.push_back(&open.back()->children.back());
            }
        } else if (element.type == XmlElementType::End && !open.empty()) {
            open.pop_back();
        }
    }
    // The loop ends the same way for a parse error and for the end of the file; this tells them
    // apart.
    if (parser.HasFailed()) {
        error = path + ":" + std::to_string(parser.GetLineNumber()) + ": " + Utf8(parser.GetErrorText());
        return false;
    }
    if (!haveRoot || !open.empty()) {
        error = path + ": " + (haveRoot ? "an element is not closed" : "no root element");
        return false;
    }
    return true;
}

} // namespace Orvel::Data
