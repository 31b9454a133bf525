#pragma once

#include <string>

namespace Orvel {

class ImageHost;

// What fonts need of the application: its images (layer images shared by name, the owner
// of scaled glyph images) and a place to show descriptor errors.
class FontHost {
public:
    virtual ~FontHost() = default;

    virtual ImageHost& GetImageHost() = 0;
    virtual void ShowFontError(const std::string& text) = 0;
};

} // namespace Orvel
