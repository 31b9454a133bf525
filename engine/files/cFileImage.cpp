/*
 * The base reader decodes nothing: loads, releases and region copies all answer -1, colour
 * reduction does nothing and no black pixel is reported, so a format's reader overrides each
 * operation it supports.
 */
#include "engine/files/cFileImage.h"

namespace Orvel {

int cFileImage::LoadFile(const std::string&) {
    return -1;
}

int cFileImage::LoadFromMemory(std::vector<std::uint8_t>) {
    return -1;
}

int cFileImage::Release() {
    return -1;
}

int cFileImage::CopyIndexedRegion(const ImageRegion&, PixelChannel) {
    return -1;
}

int cFileImage::CopyAlphaRegion(const ImageRegion&, PixelChannel) {
    return -1;
}

int cFileImage::CopyColorRegion(const ImageRegion&, PixelChannel, PixelChannel, PixelChannel, PixelChannel) {
    return -1;
}

void cFileImage::ReduceColorDepth(int, int, int) {}

bool cFileImage::HasBlackPixel() const {
    return false;
}

} // namespace Orvel
