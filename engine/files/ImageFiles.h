#pragma once

#include "engine/files/ImageLibImage.h"
#include "engine/files/cTGAImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

// Colour 0x00RRGGBB given to an image that consists of an alpha mask alone.
extern std::atomic<std::uint32_t> gAlphaMaskColor;

// Picks a reader by extension (a TGA or JPEG of the same base wins), and merges the "_" mask.
std::unique_ptr<ImageLib::Image> LoadImageFile(const std::string& path, bool withAlphaMask = true);
// As above with the colour of an image made from its alpha mask alone given with the load
// (the form above takes gAlphaMaskColor).
std::unique_ptr<ImageLib::Image> LoadImageFile(const std::string& path, bool withAlphaMask,
                                               std::uint32_t alphaMaskColor);

// Whether a file that LoadImageFile would try for the name is there (an archive entry or a
// real file, or anything else in its place): a picture that does not load though it is there
// is damaged, not missing. The "_" mask is not looked at.
bool ImageFileExists(const std::string& path);

std::unique_ptr<cTGAImage> CreateTgaReaderForName(const std::string& path);

// Each reads exactly the path given; null when it cannot be opened or decoded.
std::unique_ptr<ImageLib::Image> ReadTgaFile(const std::string& path);
std::unique_ptr<ImageLib::Image> ReadPngFile(const std::string& path);
std::unique_ptr<ImageLib::Image> ReadJpegFile(const std::string& path);
std::unique_ptr<ImageLib::Image> ReadGifFile(const std::string& path);
std::unique_ptr<ImageLib::Image> ReadJpeg2000File(const std::string& path);

// The JPEG 2000 codec stands behind these two: loaded at start-up, freed at shutdown or on
// its first unusable use. While it is not loaded, JPEG 2000 files do not load.
bool LoadJpeg2000Codec();
int FreeJpeg2000Codec();
// Whether a codec of this version ("major.minor.patch") can serve; one that cannot is freed
// on its first use.
bool Jpeg2000CodecVersionUsable(std::string_view version);

// Writers of real files; pixels 0xAARRGGBB, width x height, top row first.
bool WritePngFile(const std::string& path, std::int32_t width, std::int32_t height,
                  std::span<const std::uint32_t> pixels);
bool WriteJpegFile(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint32_t> pixels);
bool WritePngFile(const std::string& path, const ImageLib::Image& image);
bool WriteJpegFile(const std::string& path, const ImageLib::Image& image);

} // namespace Orvel
