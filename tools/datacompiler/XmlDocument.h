#pragma once

#include "tools/datacompiler/XmlNode.h"

#include <string>

namespace Orvel::Data {

// Reads a whole XML source file into a tree through the engine's parser.
class XmlDocument {
public:
    // False with a message naming the file and line when the file cannot be read or parsed,
    // or holds no root element.
    static bool Load(const std::string& path, XmlNode& root, std::string& error);
};

} // namespace Orvel::Data
