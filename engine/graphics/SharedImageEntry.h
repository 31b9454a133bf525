#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvel {

class ImageHost;
class MemoryImage;

// One record of the application's shared-image map: the image it owns and the number of
// handles that refer to it. The count is atomic because handles are copied and released
// on the loading thread as well as on the main thread.
class SharedImageEntry {
public:
    std::unique_ptr<MemoryImage> mImage;
    std::atomic<std::int32_t> mCount{0};
    std::atomic<bool> mLoading{false}; // set while the first acquirer loads the image
    ImageHost* mHost = nullptr;        // told when the count drops to 0

    SharedImageEntry();
    explicit SharedImageEntry(ImageHost* host);
    SharedImageEntry(const SharedImageEntry&) = delete;
    SharedImageEntry& operator=(const SharedImageEntry&) = delete;
    ~SharedImageEntry();
};

} // namespace Orvel
