#include "engine/fonts/StandaloneFontHost.h"

#include "engine/files/ImageFiles.h"
#include "engine/graphics/MemoryImage.h"

#include <cstdio>

namespace Orvel {

void StandaloneFontHost::ShowFontError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    mErrors.push_back(text);
}

std::unique_ptr<MemoryImage> StandaloneFontHost::CreateSharedImage(const std::string& name) {
    const std::unique_ptr<ImageLib::Image> file = LoadImageFile(name);
    if (!file)
        return nullptr;
    auto image = std::make_unique<MemoryImage>(this);
    image->mName = name;
    image->InitEmpty(file->GetWidth(), file->GetHeight());
    image->SetPixels(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
    return image;
}

} // namespace Orvel
