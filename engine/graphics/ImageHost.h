#pragma once

#include "engine/common/CriticalSectionLock.h"
#include "engine/graphics/AddClampTable.h"
#include "engine/graphics/NativeDisplay.h"
#include "engine/graphics/SharedImageEntry.h"
#include "engine/graphics/SharedImageHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Orvel {

class MemoryImage;

// What the images need of the application object that owns them: the add-clamp table,
// the registry of live images and the shared-image map, both under the display lock,
// and the display's answers (3D mode, pixel format, textures). The application object
// derives from it and gives the display's answers; without a display the images draw in
// software in a 32-bit format and have no textures.
class ImageHost {
public:
    ImageHost();
    ImageHost(const ImageHost&) = delete;
    ImageHost& operator=(const ImageHost&) = delete;
    // Deletes the shared images that remain.
    virtual ~ImageHost();

    // The application object of the process (the engine's gAppBase): owner of the memory
    // images made without one. Set and cleared by the application; null outside its life.
    static ImageHost* GetProcessHost();
    static void SetProcessHost(ImageHost* host);

    const AddClampTable& GetAddClampTable() const { return mAddClampTable; }
    CriticalSectionLock& GetDisplayLock() { return mDisplayLock; }

    // Image registry. An image made on the host's own thread (the one that made the host)
    // joins at once; one made on another thread (the loading thread) is that thread's to
    // fill and joins only when handed over, so that no all-image pass reaches it half made.
    void RegisterImage(MemoryImage* image);
    // Also frees the image's textures.
    void UnregisterImage(MemoryImage* image);
    // The making thread is done with the image: it joins the registry, and a display-format
    // pass that ran since it was made runs on it now. Nothing for an image already in.
    void HandOverImage(MemoryImage* image);
    // Hands over every image the calling thread made and still holds (a thread that ends).
    void HandOverImagesOfThisThread();
    bool IsRegistered(const MemoryImage* image);
    // The live images in address order. A caller that goes on to use them holds the
    // display lock for as long, or another thread may free them meanwhile.
    std::vector<MemoryImage*> SnapshotRegistry();
    std::size_t CountRegisteredImages();
    std::size_t CountImagesAwaitingHandOver();
    void DropAllImageDerivedData();    // under the display lock
    void DropAllDisplayFormatTables(); // before the display is set up again
    void ReapplyAllImageModes();       // after the display was set up again

    // Display answers.
    virtual bool Is3DModeOn() const;
    virtual const NativeDisplay& GetDisplayFormat() const;
    // X8R8G8B8, the format of software drawing without a display.
    static const NativeDisplay& GetSoftwareFormat();
    virtual void RemoveImageTextures(MemoryImage* image);
    // Fills pixels (width x height words) from the image's textures; false when there
    // are none or they are stale.
    virtual bool ReadPixelsFromTextures(MemoryImage& image, std::uint32_t* pixels);

    // Shared images, keyed by upper-case name and variant. A new entry gets its image
    // from CreateSharedImage, called outside the lock; other threads that ask for the
    // entry meanwhile wait until the image (or the failure, a null image) is stored.
    SharedImageHandle AcquireSharedImage(const std::string& name, const std::string& variant, bool* created);
    // As above; a new entry's image comes from CreateMaskedSharedImage with the colour given
    // to an image made from its alpha mask alone.
    SharedImageHandle AcquireSharedImage(const std::string& name, const std::string& variant, bool* created,
                                         std::uint32_t alphaMaskColor);
    // Deletes entries without users, when a handle said some exist.
    void DeleteUnusedSharedImages();
    void MarkSharedCleanupNeeded() { mSharedCleanupNeeded.store(true, std::memory_order_release); }
    bool IsSharedCleanupNeeded() const { return mSharedCleanupNeeded.load(std::memory_order_acquire); }
    std::size_t CountSharedImages();

protected:
    // The image of a new shared entry: an empty placeholder for a name starting with "!",
    // else the image file of that name; null when it cannot be loaded. Owned by the entry.
    virtual std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) = 0;
    // As CreateSharedImage, with the colour of a mask-only image; hosts without image
    // files ignore the colour.
    virtual std::unique_ptr<MemoryImage> CreateMaskedSharedImage(const std::string& name, std::uint32_t alphaMaskColor);
    // Deletes every shared image now, for a host whose shared images depend on something it
    // ends before its own destructor runs. No handle may be held any more.
    void DeleteAllSharedImages();

private:
    SharedImageHandle AcquireSharedImage(const std::string& name, const std::string& variant, bool* created,
                                         const std::uint32_t* alphaMaskColor);
    void LoadSharedImage(SharedImageEntry& entry, const std::string& name, const std::uint32_t* alphaMaskColor);
    void FinishSharedImage(SharedImageEntry& entry, std::unique_ptr<MemoryImage> image);
    void WaitForSharedImage(const SharedImageEntry& entry);

    AddClampTable mAddClampTable;
    CriticalSectionLock mDisplayLock;
    std::set<MemoryImage*> mImageRegistry;
    struct AwaitingImage {
        std::thread::id maker;
        std::uint64_t passesAtBirth = 0;
    };
    // Images made off the host's thread, not handed over yet.
    std::map<MemoryImage*, AwaitingImage> mAwaitingHandOver;
    std::uint64_t mFormatPasses = 0; // display-format passes run so far
    const std::thread::id mHostThread = std::this_thread::get_id();

    void JoinRegistry(MemoryImage* image, const AwaitingImage& awaiting);
    std::map<std::pair<std::string, std::string>, SharedImageEntry> mSharedImages;
    std::atomic<bool> mSharedCleanupNeeded{false};
    std::mutex mSharedLoadMutex;
    std::condition_variable mSharedLoaded;
};

} // namespace Orvel
