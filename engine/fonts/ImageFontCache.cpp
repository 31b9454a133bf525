#include "engine/fonts/ImageFontCache.h"

#include "engine/graphics/ImageHost.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace Orvel {

namespace {

// A descriptor error spans lines ("...Error in PATH\r\nFailed to Load Image"): one line of it.
std::string OneLine(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                ++i;
            if (!out.empty() && i + 1 < text.size())
                out += ": ";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Loaded, and with at least one layer that has its picture: an emptied descriptor parses
// without an error yet draws nothing.
bool Usable(const ImageFont& font) {
    if (!font.IsLoaded())
        return false;
    const auto& layers = font.GetFontData().mLayers;
    return std::any_of(layers.begin(), layers.end(),
                       [](const auto& layer) { return layer->mImage.GetImage() != nullptr; });
}

} // namespace

ImageFontCache::ImageFontCache(FontHost& host, FontMaker::Options options, std::filesystem::path base)
    : mHost(host), mOptions(std::move(options)), mBase(std::move(base)) {}

ImageFontCache::~ImageFontCache() = default;

ImageHost& ImageFontCache::GetImageHost() {
    return mHost.GetImageHost();
}

void ImageFontCache::ShowFontError(const std::string& text) {
    if (mHoldingBack)
        mHeldBack.push_back(text);
    else
        mHost.ShowFontError(text);
}

std::string ImageFontCache::DescriptorPath() const {
    return mBase.string() + ".txt";
}

std::unique_ptr<ImageFont> ImageFontCache::LoadCached() {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(DescriptorPath(), ignored))
        return nullptr;
    mHoldingBack = true;
    FontHost* const quiet = this; // the private base, reachable here
    auto font = std::make_unique<ImageFont>(quiet, DescriptorPath());
    mHoldingBack = false;
    if (!Usable(*font))
        return nullptr;
    return font;
}

bool ImageFontCache::Load(std::string& error) {
    mFont.reset();
    mHeldBack.clear();
    mMade = false;
    std::unique_ptr<ImageFont> font = LoadCached();
    if (!font) {
        std::string why;
        if (!FontMaker::MakeFiles(mOptions, mBase, why)) {
            error = "cannot make the image font " + mBase.string() + ": " + why;
            return false;
        }
        mMade = true;
        mHeldBack.clear();
        // The failed load left its picture's shared entry (empty when the file was missing or
        // damaged): dropped, so the new picture is read.
        mHost.GetImageHost().DeleteUnusedSharedImages();
        font = LoadCached();
        if (!font) {
            error = "the image font " + DescriptorPath() + " does not load once made again: " +
                    (mHeldBack.empty() ? std::string("it has no layer with a picture") : OneLine(mHeldBack.front()));
            return false;
        }
    }
    mFont = std::move(font);
    return true;
}

} // namespace Orvel
