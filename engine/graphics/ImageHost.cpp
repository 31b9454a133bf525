#include "engine/graphics/ImageHost.h"

#include "engine/common/CriticalSectionGuard.h"
#include "engine/graphics/MemoryImage.h"

#include <cctype>
#include <tuple>

namespace Orvel {

namespace {

std::string UpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// One pass over every image, called under the display lock. The pass itself may create or
// delete images on this thread: it walks a copy and skips those gone since.
void ForEachRegisteredImage(const std::vector<MemoryImage*>& snapshot, const std::set<MemoryImage*>& registry,
                            void (MemoryImage::*pass)()) {
    for (MemoryImage* image : snapshot) {
        if (registry.contains(image))
            (image->*pass)();
    }
}

std::atomic<ImageHost*> gProcessHost{nullptr};

} // namespace

ImageHost::ImageHost() = default;

ImageHost* ImageHost::GetProcessHost() {
    return gProcessHost.load(std::memory_order_acquire);
}

void ImageHost::SetProcessHost(ImageHost* host) {
    gProcessHost.store(host, std::memory_order_release);
}

const NativeDisplay& ImageHost::GetSoftwareFormat() {
    static const NativeDisplay format = [] {
        NativeDisplay f;
        f.mBitDepth = 32;
        f.mRedMask = 0x00FF0000;
        f.mGreenMask = 0x0000FF00;
        f.mBlueMask = 0x000000FF;
        f.mRedBits = 8;
        f.mGreenBits = 8;
        f.mBlueBits = 8;
        f.mRedShift = 16;
        f.mGreenShift = 8;
        f.mBlueShift = 0;
        return f;
    }();
    return format;
}

ImageHost::~ImageHost() {
    // A host that dies while it is the process's must not stay the default owner.
    ImageHost* self = this;
    gProcessHost.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    DeleteAllSharedImages();
}

void ImageHost::DeleteAllSharedImages() {
    // The shared images unregister themselves while they are deleted, so take them out
    // of the map first.
    std::map<std::pair<std::string, std::string>, SharedImageEntry> remaining;
    {
        CriticalSectionGuard guard(mDisplayLock);
        remaining.swap(mSharedImages);
    }
    remaining.clear();
}

void ImageHost::RegisterImage(MemoryImage* image) {
    CriticalSectionGuard guard(mDisplayLock);
    const std::thread::id maker = std::this_thread::get_id();
    if (maker == mHostThread)
        mImageRegistry.insert(image);
    else
        mAwaitingHandOver[image] = AwaitingImage{maker, mFormatPasses};
}

void ImageHost::UnregisterImage(MemoryImage* image) {
    {
        CriticalSectionGuard guard(mDisplayLock);
        mImageRegistry.erase(image);
        mAwaitingHandOver.erase(image);
    }
    RemoveImageTextures(image);
}

void ImageHost::HandOverImage(MemoryImage* image) {
    CriticalSectionGuard guard(mDisplayLock);
    const auto it = mAwaitingHandOver.find(image);
    if (it == mAwaitingHandOver.end())
        return;
    const AwaitingImage awaiting = it->second;
    mAwaitingHandOver.erase(it);
    JoinRegistry(image, awaiting);
}

void ImageHost::HandOverImagesOfThisThread() {
    CriticalSectionGuard guard(mDisplayLock);
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = mAwaitingHandOver.begin(); it != mAwaitingHandOver.end();) {
        if (it->second.maker == self) {
            MemoryImage* const image = it->first;
            const AwaitingImage awaiting = it->second;
            it = mAwaitingHandOver.erase(it);
            JoinRegistry(image, awaiting);
        } else {
            ++it;
        }
    }
}

// Under the display lock. Tables an image built for a display format that has changed
// since it was made are dropped as the pass it missed would have dropped them.
void ImageHost::JoinRegistry(MemoryImage* image, const AwaitingImage& awaiting) {
    mImageRegistry.insert(image);
    if (awaiting.passesAtBirth != mFormatPasses)
        image->DropDisplayFormatTables();
}

bool ImageHost::IsRegistered(const MemoryImage* image) {
    CriticalSectionGuard guard(mDisplayLock);
    return mImageRegistry.contains(const_cast<MemoryImage*>(image));
}

std::size_t ImageHost::CountRegisteredImages() {
    CriticalSectionGuard guard(mDisplayLock);
    return mImageRegistry.size();
}

std::size_t ImageHost::CountImagesAwaitingHandOver() {
    CriticalSectionGuard guard(mDisplayLock);
    return mAwaitingHandOver.size();
}

std::vector<MemoryImage*> ImageHost::SnapshotRegistry() {
    CriticalSectionGuard guard(mDisplayLock);
    return std::vector<MemoryImage*>(mImageRegistry.begin(), mImageRegistry.end());
}

void ImageHost::DropAllImageDerivedData() {
    // The loading thread creates and deletes images meanwhile, under this lock.
    CriticalSectionGuard guard(mDisplayLock);
    ++mFormatPasses;
    ForEachRegisteredImage(SnapshotRegistry(), mImageRegistry, &MemoryImage::DropAllDerivedData);
}

void ImageHost::DropAllDisplayFormatTables() {
    // The loading thread creates and deletes images meanwhile, under this lock.
    CriticalSectionGuard guard(mDisplayLock);
    ++mFormatPasses;
    ForEachRegisteredImage(SnapshotRegistry(), mImageRegistry, &MemoryImage::DropDisplayFormatTables);
}

void ImageHost::ReapplyAllImageModes() {
    // The loading thread creates and deletes images meanwhile, under this lock.
    CriticalSectionGuard guard(mDisplayLock);
    ForEachRegisteredImage(SnapshotRegistry(), mImageRegistry, &MemoryImage::ReapplyStorageModes);
}

bool ImageHost::Is3DModeOn() const {
    return false;
}

const NativeDisplay& ImageHost::GetDisplayFormat() const {
    return GetSoftwareFormat();
}

void ImageHost::RemoveImageTextures(MemoryImage*) {}

bool ImageHost::ReadPixelsFromTextures(MemoryImage&, std::uint32_t*) {
    return false;
}

SharedImageHandle ImageHost::AcquireSharedImage(const std::string& name, const std::string& variant, bool* created) {
    return AcquireSharedImage(name, variant, created, nullptr);
}

SharedImageHandle ImageHost::AcquireSharedImage(const std::string& name, const std::string& variant, bool* created,
                                                std::uint32_t alphaMaskColor) {
    return AcquireSharedImage(name, variant, created, &alphaMaskColor);
}

SharedImageHandle ImageHost::AcquireSharedImage(const std::string& name, const std::string& variant, bool* created,
                                                const std::uint32_t* alphaMaskColor) {
    SharedImageHandle handle;
    bool inserted = false;
    {
        CriticalSectionGuard guard(mDisplayLock);
        auto [it, isNew] = mSharedImages.try_emplace(std::make_pair(UpperCase(name), UpperCase(variant)), this);
        inserted = isNew;
        if (isNew) {
            it->second.mLoading.store(true, std::memory_order_release);
        }
        handle = &it->second;
    }
    if (created != nullptr) {
        *created = inserted;
    }
    if (inserted) {
        LoadSharedImage(*handle.mEntry, name, alphaMaskColor);
    } else {
        WaitForSharedImage(*handle.mEntry);
    }
    return handle;
}

std::unique_ptr<MemoryImage> ImageHost::CreateMaskedSharedImage(const std::string& name, std::uint32_t alphaMaskColor) {
    static_cast<void>(alphaMaskColor);
    return CreateSharedImage(name);
}

void ImageHost::LoadSharedImage(SharedImageEntry& entry, const std::string& name, const std::uint32_t* alphaMaskColor) {
    // Loaded outside the display lock (a file read can be long); acquirers of the same
    // entry wait for it in WaitForSharedImage, also when the load throws.
    std::unique_ptr<MemoryImage> image;
    try {
        image = alphaMaskColor != nullptr ? CreateMaskedSharedImage(name, *alphaMaskColor) : CreateSharedImage(name);
    } catch (...) {
        FinishSharedImage(entry, nullptr);
        throw;
    }
    FinishSharedImage(entry, std::move(image));
}

void ImageHost::FinishSharedImage(SharedImageEntry& entry, std::unique_ptr<MemoryImage> image) {
    {
        CriticalSectionGuard guard(mDisplayLock);
        entry.mImage = std::move(image);
        entry.mLoading.store(false, std::memory_order_release);
    }
    {
        // Taken so that a waiter between its check and its wait cannot miss the signal.
        const std::lock_guard lock(mSharedLoadMutex);
    }
    mSharedLoaded.notify_all();
}

void ImageHost::WaitForSharedImage(const SharedImageEntry& entry) {
    if (!entry.mLoading.load(std::memory_order_acquire)) {
        return;
    }
    std::unique_lock lock(mSharedLoadMutex);
    mSharedLoaded.wait(lock, [&entry] { return !entry.mLoading.load(std::memory_order_acquire); });
}

void ImageHost::DeleteUnusedSharedImages() {
    if (!IsSharedCleanupNeeded()) {
        return;
    }
    std::vector<std::unique_ptr<MemoryImage>> doomed;
    {
        CriticalSectionGuard guard(mDisplayLock);
        for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
            // Counted again here: a handle may have taken the entry since the flag was set.
            if (it->second.mCount.load(std::memory_order_acquire) == 0) {
                doomed.push_back(std::move(it->second.mImage));
                it = mSharedImages.erase(it);
            } else {
                ++it;
            }
        }
        mSharedCleanupNeeded.store(false, std::memory_order_release);
        doomed.clear();
    }
}

std::size_t ImageHost::CountSharedImages() {
    CriticalSectionGuard guard(mDisplayLock);
    return mSharedImages.size();
}

} // namespace Orvel
