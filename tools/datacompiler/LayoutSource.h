#pragma once

#include "tools/datacompiler/DescriptionData.h"
#include "tools/datacompiler/XmlNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Data {

// The readable sources of the description data:
//   a layout file: <node name=".." type="sObjButton|4" rect="x y w h" | quad="x0 y0 .. x3 y3"
//                  _key="value" ...> with <node> children and <prop k=".." v=".."/> where order
//                  or a repeated key matters (attribute properties come first);
//   the resource file: <resources><resource key=".." path=".." preload="1" column="3" row="1"/>.
class LayoutSource {
public:
    // The type code of a factory class name ("sObjButton") or of a decimal code; nothing for
    // anything else.
    static std::optional<std::int32_t> TypeCode(std::string_view type);
    // The class name of a type code ("sObj" for the codes without a class of their own).
    static std::string TypeName(std::int32_t code);

    // One layout from its root element; the layout takes the given name.
    static bool ReadLayout(const XmlNode& root, const std::string& layoutName, const std::string& file, Layout& out,
                           std::string& error);
    static bool ReadResources(const XmlNode& root, const std::string& file, std::vector<ResourceRecord>& out,
                              std::string& error);

private:
    static bool ReadNode(const XmlNode& element, const std::string& file, LayoutNode& out, std::string& error);
    static bool ReadGeometry(const XmlNode& element, const std::string& where, LayoutNode& out, std::string& error);
};

} // namespace Orvel::Data
