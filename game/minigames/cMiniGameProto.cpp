/*
 * Loads a minigame's data and owns its hold on the pictures: Load calls the derived ReadKeys,
 * which collects pictures through Acquire and complaints through Refuse.
 */
#include "game/minigames/cMiniGameProto.h"

#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "platform/Diagnostics.h"

namespace Orvel {

cMiniGameProto::~cMiniGameProto() {
    // Virtual calls in a destructor no longer reach derived classes; the qualified name makes that
    // plain.
    cMiniGameProto::ReleaseImages();
}

void cMiniGameProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cGenericProto::Load(path, progressFrom, progressSpan);
    // Old pictures and problems go before ReadKeys, so a repeated load starts afresh.
    ReleaseImages();
    mProblems.clear();
    ReadKeys(path);
    for (const std::string& problem : mProblems)
        Platform::Diagnostics::Log("minigame data \"" + path + "\": " + problem);
}

void cMiniGameProto::ReleaseImages() {
    if (gImageCache != nullptr)
        for (const Image* image : mImages)
            gImageCache->ReleaseImage(image);
    mImages.clear();
}

Image* cMiniGameProto::Acquire(const std::string& path, std::int32_t rows) {
    // An empty path names no picture; asking the cache for it would report a missing file.
    if (path.empty() || gImageCache == nullptr)
        return nullptr;
    Image* image = gImageCache->AcquireImage(path, false, rows > 1 ? rows : 0);
    if (image == nullptr)
        return nullptr;
    // A picture acquired twice is listed twice, so each acquisition gets its own release.
    mImages.push_back(image);
    return image;
}

Image* cMiniGameProto::AcquireKey(const std::string& file, std::string_view section, std::string_view key) {
    return Acquire(ReadIniString(file, section, key));
}

} // namespace Orvel
