#pragma once

#include "engine/graphics/MemoryImage.h"

#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {

// Base of the memory-image tests: images on a test host, made from rows of pixels.
class MemoryImageFixture : public ::testing::Test {
protected:
    TestImageHost mHost;

    // An image of the given pixels, width pixels to a row.
    std::unique_ptr<MemoryImage> Make(const std::vector<std::uint32_t>& pixels, std::int32_t width) {
        auto image = std::make_unique<MemoryImage>(&mHost);
        image->SetPixels(pixels.data(), width, static_cast<std::int32_t>(pixels.size()) / width, true);
        return image;
    }

    static std::vector<std::uint32_t> Pixels(MemoryImage& image) {
        const std::uint32_t* p = image.GetPixels();
        return std::vector<std::uint32_t>(p, p + image.PixelCount());
    }

    static std::uint32_t At(MemoryImage& image, std::int32_t x, std::int32_t y) {
        return image.GetPixels()[y * image.mWidth + x];
    }

    // Positions whose pixel differs from the fill, as "x,y".
    static std::vector<std::string> Changed(MemoryImage& image, std::uint32_t fill) {
        std::vector<std::string> out;
        for (std::int32_t y = 0; y < image.mHeight; ++y)
            for (std::int32_t x = 0; x < image.mWidth; ++x)
                if (At(image, x, y) != fill)
                    out.push_back(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
};

} // namespace Orvel::Test
