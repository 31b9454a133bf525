#pragma once

#include "engine/fonts/FontHost.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/ImageFont.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

// An image font made from a system face once and kept in a cache folder ("<base>.png" and
// "<base>.txt"). A cached font that does not load (a damaged or emptied file) is made again
// with its errors held back; only a font that cannot be made, or that does not load once
// made again, is reported, in one line. Errors of the font's later use go to the host.
class ImageFontCache final : private FontHost {
public:
    ImageFontCache(FontHost& host, FontMaker::Options options, std::filesystem::path base);
    ImageFontCache(const ImageFontCache&) = delete;
    ImageFontCache& operator=(const ImageFontCache&) = delete;
    ~ImageFontCache() override;

    // False with one line saying what could not be made or loaded and why.
    bool Load(std::string& error);
    ImageFont* GetFont() const { return mFont.get(); }
    // Whether the last Load made the files (none were cached or they did not load).
    bool WasMade() const { return mMade; }

private:
    ImageHost& GetImageHost() override;
    void ShowFontError(const std::string& text) override;

    std::string DescriptorPath() const;
    // A font over the cached files; null (its errors in mHeldBack) when it does not load.
    std::unique_ptr<ImageFont> LoadCached();

    FontHost& mHost;
    const FontMaker::Options mOptions;
    const std::filesystem::path mBase;
    bool mHoldingBack = false;
    bool mMade = false;
    std::vector<std::string> mHeldBack;
    std::unique_ptr<ImageFont> mFont; // last: it reports through this object
};

} // namespace Orvel
