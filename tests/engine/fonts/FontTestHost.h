#pragma once

#include "engine/fonts/FontHost.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"

#include <map>
#include <string>
#include <vector>

namespace Orvel::Test {

// An application stand-in for font tests: layer images made in memory by name (a size
// gives a transparent image, pixels give that picture), and every error kept.
class FontTestHost : public ImageHost, public FontHost {
public:
    struct Picture {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint32_t> pixels; // empty: transparent
    };
    std::map<std::string, Picture> mPictures;
    std::vector<std::string> mErrors;
    std::vector<std::string> mRequests;

    ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string& text) override { mErrors.push_back(text); }

    // The messages without the file prefix and the line and command suffix.
    std::vector<std::string> Messages() const;

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) override;
};

} // namespace Orvel::Test
