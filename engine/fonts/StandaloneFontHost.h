#pragma once

#include "engine/fonts/FontHost.h"
#include "engine/graphics/ImageHost.h"

#include <string>
#include <vector>

namespace Orvel {

// Fonts without an application object (tools, test programs): layer images loaded from
// image files through the image loaders, errors written to standard error and kept.
class StandaloneFontHost : public ImageHost, public FontHost {
public:
    std::vector<std::string> mErrors;

    ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string& text) override;

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) override;
    std::unique_ptr<MemoryImage> CreateMaskedSharedImage(const std::string& name,
                                                         std::uint32_t alphaMaskColor) override;
};

} // namespace Orvel
