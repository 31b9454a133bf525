/*
 * Supplies image tests with a 16-bit display format and with shared images built in memory, so
 * asking for a picture reads no file.
 */
#include "support/TestImageHost.h"

namespace Orvel::Test {

NativeDisplay TestImageHost::Rgb565() {
    NativeDisplay format;
    format.mBitDepth = 16;
    format.mRedMask = 0xF800;
    format.mGreenMask = 0x07E0;
    format.mBlueMask = 0x001F;
    format.mRedBits = 5;
    format.mGreenBits = 6;
    format.mBlueBits = 5;
    format.mRedShift = 11;
    format.mGreenShift = 5;
    format.mBlueShift = 0;
    return format;
}

std::unique_ptr<MemoryImage> TestImageHost::CreateSharedImage(const std::string& name) {
    auto image = std::make_unique<MemoryImage>(this);
    image->mName = name;
    // A name starting with '!' gets its image without pixels being set and is not logged as a
    // load.
    if (!name.empty() && name[0] == '!') {
        return image;
    }
    // Logged before the missing check, so failed loads are recorded too.
    mLoadedFiles.push_back(name);
    if (mMissingFiles.contains(name)) {
        return nullptr;
    }
    const std::uint32_t pixel = 0xFF102030u;
    image->SetPixels(&pixel, 1, 1, true);
    return image;
}

} // namespace Orvel::Test
