/*
 * Turns a picture name into pixels by trying a list of candidate files, and can merge in a
 * separate alpha mask. ImageCandidates pairs paths with reader functions; LoadImageFile takes the
 * first one that decodes, while ImageFileExists walks the same list just to see whether something
 * is there. The mask is found by loading the same name with "_" in front through LoadImageFile
 * again. TGA files are read here through cTGAImage.
 */
#include "engine/files/ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

namespace Orvel {

// The top byte should stay zero: the colour is OR-ed with the mask's alpha, so bits set there
// would raise it.
std::atomic<std::uint32_t> gAlphaMaskColor{0x00FFFFFFu};

namespace {

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    // The sizes are compared first, so the three-iterator std::equal cannot run past the shorter
    // text.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct ImageCandidate {
    std::string path;
    std::unique_ptr<ImageLib::Image> (*read)(const std::string&);
};

// The files a picture name may stand for, in the order they are tried: a TGA or JPEG of the
// same base wins, the other kinds only when the name has no extension or theirs.
std::vector<ImageCandidate> ImageCandidates(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("\\/");
    std::string base = path;
    std::string extension;
    // A dot inside a folder name is no extension: "art.v2/pic" keeps its whole text as the base.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        base = path.substr(0, dot);
        extension = path.substr(dot);
    }
    const auto wants = [&](const char* ext) { return extension.empty() || EqualsIgnoringCase(extension, ext); };
    std::vector<ImageCandidate> candidates{{base + ".tga", &ReadTgaFile}, {base + ".jpg", &ReadJpegFile}};
    const std::pair<const char*, std::unique_ptr<ImageLib::Image> (*)(const std::string&)> others[] = {
        {".png", &ReadPngFile}, {".gif", &ReadGifFile}, {".j2k", &ReadJpeg2000File}, {".jp2", &ReadJpeg2000File}};
    // "art/a.PNG" gives art/a.tga, art/a.jpg and art/a.png, the ending taken from this list and
    // not from the name. An extension found nowhere here leaves just the first two.
    for (const auto& [ext, read] : others) {
        if (wants(ext))
            candidates.push_back({base + ext, read});
    }
    return candidates;
}

} // namespace

bool ImageFileExists(const std::string& path) {
    const std::vector<ImageCandidate> candidates = ImageCandidates(path);
    return std::any_of(candidates.begin(), candidates.end(), [](const ImageCandidate& candidate) {
        if (const PakFilePtr file{PakOpenFile(candidate.path, "rb")})
            return true;
        return PakRealFileResolver().Resolve(candidate.path).has_value(); // a folder in its place, say
    });
}

std::unique_ptr<cTGAImage> CreateTgaReaderForName(const std::string& path) {
    // The test runs on a lowered copy, so "pic.TGA" gets a reader too; without one ReadTgaFile
    // returns null.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (lower.find(".tga") == std::string::npos)
        return nullptr;
    return std::make_unique<cTGAImage>();
}

std::unique_ptr<ImageLib::Image> ReadTgaFile(const std::string& path) {
    std::unique_ptr<cTGAImage> reader = CreateTgaReaderForName(path);
    if (reader == nullptr || reader->LoadFile(path) != 0)
        return nullptr;
    const std::int32_t width = reader->GetWidth();
    const std::int32_t height = reader->GetHeight();
    // 32-bit files bring their own alpha. ForOverwrite suits a copy that fills the whole image; if
    // the copy fails, the image is dropped.
    if (reader->GetBitsPerPixel() == 32) {
        auto image = ImageLib::Image::ForOverwrite(width, height);
        return reader->CopyArgbPixels(image->Pixels()) ? std::move(image) : nullptr;
    }
    auto image = std::make_unique<ImageLib::Image>(width, height);
    ImageRegion region;
    region.srcWidth = width;
    region.srcHeight = height;
    region.dest = reinterpret_cast<std::uint8_t*>(image->GetBits());
    region.destWidth = width;
    region.destHeight = height;
    region.destBytesPerPixel = 4;
    region.destBytesPerRow = width * 4;
    // The shifts 16, 8, 0 and 24 are the places of red, green, blue and alpha in 0xAARRGGBB.
    if (reader->CopyColorRegion(region, {8, 16}, {8, 8}, {8, 0}, {8, 24}) != 0)
        return nullptr;
    // These depths are made fully opaque, whatever the copy put in the top byte.
    for (std::uint32_t& pixel : image->Pixels())
        pixel |= 0xFF000000u;
    return image;
}

std::unique_ptr<ImageLib::Image> LoadImageFile(const std::string& path, bool withAlphaMask) {
    // The shared colour is read once here, so a change during the load does not affect this
    // picture.
    return LoadImageFile(path, withAlphaMask, gAlphaMaskColor.load(std::memory_order_relaxed));
}

std::unique_ptr<ImageLib::Image> LoadImageFile(const std::string& path, bool withAlphaMask,
                                               std::uint32_t alphaMaskColor) {
    const std::size_t separator = path.find_last_of("\\/");
    std::unique_ptr<ImageLib::Image> picture;
    for (const ImageCandidate& candidate : ImageCandidates(path)) {
        picture = candidate.read(candidate.path);
        if (picture != nullptr)
            break;
    }

    if (!withAlphaMask)
        return picture;

    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // "art/pic.png" looks for "art/_pic.png" by way of the candidates, so art/_pic.tga would win.
    // Passing false ends the recursion after this one level.
    std::unique_ptr<ImageLib::Image> mask = LoadImageFile(folder + "_" + name, false);
    if (mask == nullptr)
        return picture;
    if (picture == nullptr) {
        // The lowest byte of a mask pixel is its alpha: 0xFF808080 with colour 0x00FFFFFF becomes
        // 0x80FFFFFF. The mask image itself is reused as the result.
        for (std::uint32_t& pixel : mask->Pixels())
            pixel = (pixel << 24) | alphaMaskColor;
        return mask;
    }
    // A mask of another size is ignored and the picture returned as it was read; the shared index
    // below relies on equal sizes. Picture 0xFF102030 with mask 0xFF404040 gives 0x40102030.
    if (mask->GetWidth() == picture->GetWidth() && mask->GetHeight() == picture->GetHeight()) {
        const auto alpha = mask->Pixels();
        auto pixels = picture->Pixels();
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | (alpha[i] << 24);
    }
    return picture;
}

// Size and pixels come from the same image, so they agree as the span form needs.
bool WritePngFile(const std::string& path, const ImageLib::Image& image) {
    return WritePngFile(path, image.GetWidth(), image.GetHeight(), image.Pixels());
}

bool WriteJpegFile(const std::string& path, const ImageLib::Image& image) {
    return WriteJpegFile(path, image.GetWidth(), image.GetHeight(), image.Pixels());
}

} // namespace Orvel
