#pragma once

#include "engine/graphics/MemoryImage.h"

#include <cstdint>
#include <memory>
#include <string>

// One image resource of the description data: the key layouts and code use, the file path
// with its extension, whether the loading thread preloads it, and the cel grid.
struct sResource {
    std::string key;
    std::string path;
    bool preload = false;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::unique_ptr<Orvel::MemoryImage> image; // loaded on first use or by the preload
    std::int32_t users = 0;                    // acquisitions of a non-preload image not yet released
    bool preloadReported = false; // the preload showed that the file does not load, not yet asked for since
};
