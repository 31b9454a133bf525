/*
 * Locates the size marker of a JPEG 2000 stream, copies its numbers and measures them against
 * fixed limits. Read tells a bare code stream from a box file by the first two bytes, places the
 * file at the code stream and lets ReadSizeMarker parse from there. WithinLimits then judges the
 * parsed numbers, using TileCount and SampleCount, which return 0 for values they cannot count
 * with.
 */
#include "engine/files/Jpeg2000Header.h"

#include <array>
#include <cstdio>

namespace Orvel {

namespace {

constexpr std::uint32_t kCodeStreamBox = 0x6A703263; // "jp2c"
constexpr std::uint16_t kStartOfCodeStream = 0xFF4F;
constexpr std::uint16_t kSizeMarker = 0xFF51;
// The size marker's fixed part after its length: capabilities, eight 32-bit sizes, component count.
constexpr std::size_t kSizeFixedBytes = 2 + 8 * 4 + 2;

template <std::size_t N>
bool ReadBytes(PakFileHandle* file, std::array<std::uint8_t, N>& bytes) {
    return PakRead(bytes.data(), 1, N, file) == N;
}

// The first byte is the most significant: 00 00 01 02 gives 258. With a count above 8 the leading
// bytes would be shifted out.
std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Rounds up: CeilDiv(10, 4) is 13 / 4 = 3. The divisor must not be 0, so the callers test theirs
// first.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

// Finds the code stream box of a ".jp2" file and leaves the file at its contents.
bool SeekCodeStreamBox(PakFileHandle* file) {
    std::int64_t start = 0;
    for (;;) {
        std::array<std::uint8_t, 8> header{};
        if (PakSeek(file, start, SEEK_SET) != 0 || !ReadBytes(file, header))
            return false;
        std::uint64_t length = BigEndian(header.data(), 4);
        const std::uint64_t type = BigEndian(header.data() + 4, 4);
        std::uint64_t headerBytes = 8;
        // A length of 1 means that the real one follows as 64 bits, which makes the box header 16
        // bytes long instead of 8.
        if (length == 1) {
            std::array<std::uint8_t, 8> extended{};
            if (!ReadBytes(file, extended))
                return false;
            length = BigEndian(extended.data(), 8);
            headerBytes = 16;
        }
        // Tested before the length, so a code stream box that runs to the end of the file (length
        // 0) is still found.
        if (type == kCodeStreamBox)
            return true;
        // A box running to the end of the file (length 0) is the last one.
        if (length < headerBytes || length > static_cast<std::uint64_t>(INT64_MAX - start))
            return false;
        // The length is at least the header's own size here, so each pass moves forward and the
        // walk must end.
        start += static_cast<std::int64_t>(length);
    }
}

} // namespace

std::optional<Jpeg2000Header> Jpeg2000Header::Read(PakFileHandle* file) {
    std::array<std::uint8_t, 12> signature{};
    if (PakSeek(file, 0, SEEK_SET) != 0 || !ReadBytes(file, signature))
        return std::nullopt;
    const bool bareStream = BigEndian(signature.data(), 2) == kStartOfCodeStream;
    // Either way the file now stands at the start-of-stream marker, where ReadSizeMarker begins.
    if (bareStream ? PakSeek(file, 0, SEEK_SET) != 0 : !SeekCodeStreamBox(file))
        return std::nullopt;
    return ReadSizeMarker(file);
}

std::optional<Jpeg2000Header> Jpeg2000Header::ReadSizeMarker(PakFileHandle* file) {
    std::array<std::uint8_t, 6> markers{};
    std::array<std::uint8_t, kSizeFixedBytes> fixed{};
    if (!ReadBytes(file, markers) || BigEndian(markers.data(), 2) != kStartOfCodeStream ||
        BigEndian(markers.data() + 2, 2) != kSizeMarker || !ReadBytes(file, fixed))
        return std::nullopt;
    const std::uint64_t length = BigEndian(markers.data() + 4, 2);
    const std::uint64_t components = BigEndian(fixed.data() + kSizeFixedBytes - 2, 2);
    // The stored length counts its own two bytes and three per component: three components need 2
    // + 36 + 9 = 47.
    if (components == 0 || length != 2 + kSizeFixedBytes + 3 * components)
        return std::nullopt;
    Jpeg2000Header header;
    // Listed in the order the marker stores them, far corner before origin; the loop depends on
    // it.
    std::uint32_t* const sizes[] = {&header.mX1,        &header.mY1,         &header.mX0,     &header.mY0,
                                    &header.mTileWidth, &header.mTileHeight, &header.mTileX0, &header.mTileY0};
    for (std::size_t i = 0; i < 8; ++i)
        *sizes[i] = static_cast<std::uint32_t>(BigEndian(fixed.data() + 2 + 4 * i, 4));
    header.mComponents.reserve(components);
    for (std::uint64_t c = 0; c < components; ++c) {
        std::array<std::uint8_t, 3> component{}; // precision, spacing across, spacing down
        if (!ReadBytes(file, component))
            return std::nullopt;
        header.mComponents.push_back({component[1], component[2]});
    }
    return header;
}

// A 1000 x 600 picture with 256 x 256 tiles, all origins 0, has 4 * 3 = 12 tiles. The origin tests
// also keep the unsigned subtractions from wrapping.
std::uint64_t Jpeg2000Header::TileCount() const {
    if (mTileWidth == 0 || mTileHeight == 0 || mTileX0 > mX1 || mTileY0 > mY1)
        return 0;
    return CeilDiv(mX1 - mTileX0, mTileWidth) * CeilDiv(mY1 - mTileY0, mTileHeight);
}

std::uint64_t Jpeg2000Header::SampleCount() const {
    std::uint64_t samples = 0;
    for (const Component& c : mComponents) {
        if (c.dx == 0 || c.dy == 0)
            return 0;
        // Counts the multiples of the spacing inside the area: from 0 to 5 with dx 2 gives 3 - 0 =
        // 3 across. The area must not be reversed, which WithinLimits checks before it calls this.
        samples += (CeilDiv(mX1, c.dx) - CeilDiv(mX0, c.dx)) * (CeilDiv(mY1, c.dy) - CeilDiv(mY0, c.dy));
    }
    return samples;
}

bool Jpeg2000Header::WithinLimits() const {
    // The corners are compared first because Width() and Height() subtract unsigned values and
    // would wrap.
    if (mX1 <= mX0 || mY1 <= mY0 || !ImageLib::ImageSizeAllowed(Width(), Height()))
        return false;
    // The first tile must cover the picture's corner.
    if (mTileX0 > mX0 || mTileY0 > mY0 || std::uint64_t{mTileX0} + mTileWidth <= mX0 ||
        std::uint64_t{mTileY0} + mTileHeight <= mY0)
        return false;
    const std::uint64_t tiles = TileCount();
    const std::uint64_t samples = SampleCount();
    return tiles > 0 && tiles <= kMaxTiles && tiles * mComponents.size() <= kMaxTileComponents && samples > 0 &&
           samples <= kMaxSamples;
}

} // namespace Orvel
