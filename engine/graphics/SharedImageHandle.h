#pragma once

namespace Orvel {

class Image;
class MemoryImage;
class SharedImageEntry;

// A counted reference to an entry of the application's shared-image map, or a memory
// image held outside the map (owned when mOwnsUnshared is set). Releasing the last
// reference only tells the application; it deletes unused entries later, under the
// display lock.
class SharedImageHandle {
public:
    SharedImageEntry* mEntry = nullptr;
    MemoryImage* mUnshared = nullptr;
    bool mOwnsUnshared = false; // set by the holder; release and assignment keep it

    SharedImageHandle() = default;
    SharedImageHandle(SharedImageEntry* entry);
    // Shares the entry; shows the other's unshared image without owning it.
    SharedImageHandle(const SharedImageHandle& other);
    ~SharedImageHandle();

    // The other's unshared image is not taken.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageEntry* entry);
    SharedImageHandle& operator=(MemoryImage* image);

    void Release();

    // The unshared image when set, else the entry's image.
    Image* GetImage() const;
    MemoryImage* GetMemoryImage() const;
    // The entry's image only; null without an entry.
    MemoryImage* GetDDImage() const;

private:
    void Attach(SharedImageEntry* entry);
};

} // namespace Orvel
