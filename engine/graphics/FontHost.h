#pragma once

#include "engine/graphics/Image.h"

#include <memory>
#include <string>

namespace Orvel {

// What a font descriptor needs from its surroundings: layer images loaded by name and
// shared between the fonts that use them, and a place to show descriptor errors.
class FontHost {
public:
    struct AcquiredImage {
        std::shared_ptr<Image> image; // null when the file could not be loaded
        bool created = false;         // loaded by this call rather than found in use
    };

    virtual ~FontHost() = default;

    // The image of a file, shared with every earlier request of the same name; an image
    // loaded now comes in palette form where it has at most 256 colours.
    virtual AcquiredImage AcquireFontImage(const std::string& path) = 0;
    virtual void ShowFontError(const std::string& text) = 0;
};

} // namespace Orvel
