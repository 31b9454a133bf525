/*
 * Turns an image file into a MemoryImage tied to this host. Both ways of asking end in
 * CreateMaskedSharedImage; the plain one passes the current global mask colour. A file that cannot
 * be loaded gives null and records no error here.
 */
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
    return CreateMaskedSharedImage(name, gAlphaMaskColor.load(std::memory_order_relaxed));
}

std::unique_ptr<MemoryImage> StandaloneFontHost::CreateMaskedSharedImage(const std::string& name,
                                                                         std::uint32_t alphaMaskColor) {
    const std::unique_ptr<ImageLib::Image> file = LoadImageFile(name, true, alphaMaskColor);
    if (!file)
        return nullptr;
    auto image = std::make_unique<MemoryImage>(this);
    image->mName = name;
    // The size is read before TakePixels gives the pixel buffer away.
    const std::int32_t width = file->GetWidth();
    const std::int32_t height = file->GetHeight();
    image->AdoptPixels(file->TakePixels(), width, height, true);
    return image;
}

} // namespace Orvel
