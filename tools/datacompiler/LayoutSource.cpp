/*
 * Turns parsed XML elements into layouts and resource records, and translates between type names
 * and type codes. ReadLayout hands the root to ReadNode, which resolves the type, lets
 * ReadGeometry fill the quad, gathers the properties and calls itself for child nodes. Reading
 * stops at the first mistake, with false and an error that starts with the file and line. The
 * output may then be partly filled, so callers should use it only after true.
 */
#include "tools/datacompiler/LayoutSource.h"

#include <array>
#include <charconv>
#include <sstream>

namespace Orvel::Data {

namespace {

// The names view string literals, which live as long as the program, so the table can be constexpr
// and owns nothing. Code 2 has no entry.
struct TypeEntry {
    std::int32_t code;
    std::string_view name;
};

// The object factory's classes by type code; any other code makes a plain object.
constexpr std::array<TypeEntry, 17> kTypes{{
    {0, "sObjMain"},
    {1, "sObj"},
    {3, "sObjSprite"},
    {4, "sObjButton"},
    {5, "sObjText"},
    {6, "sObjProgress"},
    {7, "sObjGameSprite"},
    {8, "sObjEditBox"},
    {9, "sObjWater"},
    {10, "sObjListbox"},
    {11, "sObjCheck"},
    {12, "sObjSlideBar"},
    {13, "sObjCloud"},
    {14, "sObjLeaf"},
    {15, "sObjEff"},
    {16, "sObjBaloon"},
    {17, "sObjSky"},
}};

std::string Where(const std::string& file, const XmlNode& element) {
    return file + ":" + std::to_string(element.line);
}

// Whitespace-separated floats; false unless exactly `count` numbers stand there.
bool ReadFloats(const std::string& text, std::size_t count, std::vector<float>& out) {
    std::istringstream in(text);
    out.clear();
    float value = 0;
    // The loop ends at the end of the text or at the first thing that is not a number. For "10 20
    // 30 4x" it collects four values but stops at the x before the end, so the eof test rejects it
    // despite the right count.
    while (in >> value)
        out.push_back(value);
    return in.eof() && out.size() == count;
}

} // namespace

// Names are tried first, then a whole decimal number, so "sObjButton" and "4" both give 4. A
// number need not be in the table: "99" is accepted as 99.
std::optional<std::int32_t> LayoutSource::TypeCode(std::string_view type) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.name == type)
            return entry.code;
    }
    std::int32_t code = 0;
    // from_chars stops at the first character that does not belong to the number; comparing its
    // end with the end of the text refuses input such as "4x".
    const auto [end, status] = std::from_chars(type.data(), type.data() + type.size(), code);
    if (status == std::errc{} && end == type.data() + type.size() && !type.empty())
        return code;
    return std::nullopt;
}

// Not an exact inverse of TypeCode: code 2 yields "sObj", and that name maps back to 1.
std::string LayoutSource::TypeName(std::int32_t code) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.code == code)
            return std::string(entry.name);
    }
    return "sObj";
}

// With neither attribute present it succeeds and leaves the quad as it was.
bool LayoutSource::ReadGeometry(const XmlNode& element, const std::string& where, LayoutNode& out, std::string& error) {
    const std::string* rect = element.Find("rect");
    const std::string* quad = element.Find("quad");
    if (rect != nullptr && quad != nullptr) {
        error = where + ": a node has either rect or quad, not both";
        return false;
    }
    std::vector<float> numbers;
    if (rect != nullptr) {
        if (!ReadFloats(*rect, 4, numbers)) {
            error = where + ": rect needs four numbers \"x y w h\", not \"" + *rect + "\"";
            return false;
        }
        // Corners run from the top left through the top right and bottom right to the bottom left.
        // A rect "10 20 100 50" becomes the quad 10 20, 110 20, 110 70, 10 70.
        const float x = numbers[0], y = numbers[1], right = numbers[0] + numbers[2], bottom = numbers[1] + numbers[3];
        out.quad = {x, y, right, y, right, bottom, x, bottom};
    } else if (quad != nullptr) {
        if (!ReadFloats(*quad, 8, numbers)) {
            error = where + ": quad needs eight numbers, not \"" + *quad + "\"";
            return false;
        }
        std::copy(numbers.begin(), numbers.end(), out.quad.begin());
    }
    return true;
}

bool LayoutSource::ReadNode(const XmlNode& element, const std::string& file, LayoutNode& out, std::string& error) {
    const std::string where = Where(file, element);
    if (element.name != "node") {
        error = where + ": expected <node>, found <" + element.name + ">";
        return false;
    }
    // Kept in the node so that later checks, such as LayoutFitCheck, can point to the source line.
    out.source = where;
    if (const std::string* name = element.Find("name"))
        out.name = *name;
    const std::string type = element.Get("type", "sObj");
    const std::optional<std::int32_t> code = TypeCode(type);
    if (!code) {
        error = where + ": unknown type \"" + type + "\"";
        return false;
    }
    out.typeCode = *code;
    if (!ReadGeometry(element, where, out, error))
        return false;
    // Must run before the children are read, because attribute properties come ahead of <prop>
    // ones. An unknown name is an error, so a misspelt attribute is not silently lost.
    for (const auto& [key, value] : element.attributes) {
        if (key.starts_with('_'))
            out.properties.emplace_back(key, value);
        else if (key != "name" && key != "type" && key != "rect" && key != "quad") {
            error = where + ": unknown attribute \"" + key + "\" (properties start with \"_\")";
            return false;
        }
    }
    for (const XmlNode& child : element.children) {
        if (child.name == "prop") {
            const std::string* key = child.Find("k");
            if (key == nullptr || key->empty()) {
                error = Where(file, child) + ": <prop> needs a key k=\"..\"";
                return false;
            }
            // Appended without looking for the key, so repeated keys and their order survive.
            // Unlike attributes, these keys need no leading underscore.
            out.properties.emplace_back(*key, child.Get("v"));
            continue;
        }
        // The child is created in place and filled through a reference. That reference stays valid
        // because the recursive call only grows the child's own lists, not this one.
        out.children.emplace_back();
        if (!ReadNode(child, file, out.children.back(), error))
            return false;
    }
    return true;
}

bool LayoutSource::ReadLayout(const XmlNode& root, const std::string& layoutName, const std::string& file, Layout& out,
                              std::string& error) {
    out = Layout{};
    out.name = layoutName;
    if (!ReadNode(root, file, out.root, error))
        return false;
    // The layout's name is a fallback; a name given on the root element wins.
    if (root.Find("name") == nullptr)
        out.root.name = layoutName;
    return true;
}

// Appends to the list without clearing it, and records read before a faulty one remain there.
bool LayoutSource::ReadResources(const XmlNode& root, const std::string& file, std::vector<ResourceRecord>& out,
                                 std::string& error) {
    for (const XmlNode& element : root.children) {
        const std::string where = Where(file, element);
        if (element.name != "resource") {
            error = where + ": expected <resource>, found <" + element.name + ">";
            return false;
        }
        ResourceRecord record;
        record.source = where;
        record.key = element.Get("key");
        record.path = element.Get("path");
        if (record.key.empty() || record.path.empty()) {
            error = where + ": a resource needs a key and a path";
            return false;
        }
        // Preloading is off only when the attribute is absent or exactly "0".
        record.preload = element.Get("preload", "0") != "0";
        // Pairs each attribute with the record field it fills, so both go through the same test.
        // An absent one counts as 1.
        for (auto [name, field] : {std::pair{"column", &record.columns}, std::pair{"row", &record.rows}}) {
            const std::string text = element.Get(name, "1");
            const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), *field);
            // Refuses "0", an empty text and "2.5", where parsing stops at the dot.
            if (status != std::errc{} || end != text.data() + text.size() || *field < 1) {
                error = where + ": " + name + " must be a whole number of cels, not \"" + text + "\"";
                return false;
            }
        }
        for (const auto& [key, value] : element.attributes) {
            if (key != "key" && key != "path" && key != "preload" && key != "column" && key != "row") {
                error = where + ": unknown attribute \"" + key + "\"";
                return false;
            }
        }
        out.push_back(std::move(record));
    }
    return true;
}

} // namespace Orvel::Data
