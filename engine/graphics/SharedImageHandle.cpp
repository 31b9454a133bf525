#include "engine/graphics/SharedImageHandle.h"

#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/SharedImageEntry.h"

namespace Orvel {

SharedImageHandle::SharedImageHandle(SharedImageEntry* entry) {
    Attach(entry);
}

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other) : mUnshared(other.mUnshared) {
    Attach(other.mEntry);
}

SharedImageHandle::~SharedImageHandle() {
    Release();
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    // Count the new entry before letting go of the old one, so that assigning a handle
    // to itself never leaves its entry at 0.
    SharedImageEntry* const entry = other.mEntry;
    if (entry != nullptr) {
        entry->mCount.fetch_add(1, std::memory_order_relaxed);
    }
    Release();
    mEntry = entry;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageEntry* entry) {
    if (entry != nullptr) {
        entry->mCount.fetch_add(1, std::memory_order_relaxed);
    }
    Release();
    mEntry = entry;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(MemoryImage* image) {
    if (image != nullptr && image == mUnshared) {
        // Let go of the entry only: releasing an owned image would delete the new one.
        mUnshared = nullptr;
        Release();
        mUnshared = image;
        return *this;
    }
    Release();
    mUnshared = image;
    return *this;
}

void SharedImageHandle::Attach(SharedImageEntry* entry) {
    mEntry = entry;
    if (entry != nullptr) {
        entry->mCount.fetch_add(1, std::memory_order_relaxed);
    }
}

void SharedImageHandle::Release() {
    if (mOwnsUnshared && mUnshared != nullptr) {
        delete mUnshared;
    }
    mUnshared = nullptr;
    if (mEntry != nullptr) {
        // Once the count is 0 the clean-up may delete the entry: read it before.
        ImageHost* const host = mEntry->mHost;
        if (mEntry->mCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && host != nullptr) {
            host->MarkSharedCleanupNeeded();
        }
        mEntry = nullptr;
    }
}

Image* SharedImageHandle::GetImage() const {
    return GetMemoryImage();
}

MemoryImage* SharedImageHandle::GetMemoryImage() const {
    if (mUnshared != nullptr) {
        return mUnshared;
    }
    return mEntry != nullptr ? mEntry->mImage.get() : nullptr;
}

MemoryImage* SharedImageHandle::GetDDImage() const {
    return mEntry != nullptr ? mEntry->mImage.get() : nullptr;
}

} // namespace Orvel
