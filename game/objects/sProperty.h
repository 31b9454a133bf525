#pragma once

#include <string>

// One key/value property of an object node, as the layout gave it.
struct sProperty {
    std::string key;
    std::string value;
};
