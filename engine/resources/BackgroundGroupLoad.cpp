#include "engine/resources/BackgroundGroupLoad.h"

#include "engine/graphics/ImageHost.h"
#include "platform/MainThreadCalls.h"

#include <algorithm>

namespace Orvel {

namespace {

// A font made from its own descriptor or image file: it reads no other record, and fonts
// sharing a layer image end the same whichever makes the image.
bool IsSelfStandingFont(const ResourceManager::BaseRes& record) {
    if (record.mKind != ResourceManager::kFont || record.mFromProgram)
        return false;
    const auto& font = static_cast<const ResourceManager::FontRes&>(record);
    return !font.mSysFont && !font.mPath.starts_with("!ref:");
}

} // namespace

BackgroundGroupLoad::BackgroundGroupLoad(ResourceManager& manager, ImageHost& images, Platform::MainThreadCalls& calls,
                                         std::string group, std::size_t threads)
    : mManager(manager), mImages(images), mCalls(calls), mGroup(std::move(group)) {
    mManager.BeginGroupLoad(mGroup);
    // Only the head: a record after anything else may depend on it, or share an image whose
    // settings the later record must set last.
    if (const ResourceManager::ResList* list = mManager.FindGroupList(mGroup))
        for (ResourceManager::BaseRes* record : *list) {
            if (!IsSelfStandingFont(*record))
                break;
            if (!record->IsLoaded())
                mFonts.push_back(static_cast<ResourceManager::FontRes*>(record));
        }
    const std::size_t wanted = std::min(threads, mFonts.size());
    mWorkers.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        ++mRunning;
        Platform::Thread worker = Platform::Thread::Start(
            [this] {
                TakeFonts();
                // What this worker made is done with: other threads may use it now.
                mImages.HandOverImagesOfThisThread();
                --mRunning;
                mCalls.Notify();
            },
            "fonts");
        if (worker.Joinable())
            mWorkers.push_back(std::move(worker));
        else
            --mRunning;
    }
}

BackgroundGroupLoad::~BackgroundGroupLoad() {
    // No more fonts are taken; those under way end.
    mNext = mFonts.size();
    WaitForWorkers();
}

void BackgroundGroupLoad::TakeFonts() {
    for (std::size_t index = mNext.fetch_add(1); index < mFonts.size(); index = mNext.fetch_add(1)) {
        if (mManager.HasFailed())
            return;
        if (!mManager.LoadFontResource(*mFonts[index]))
            return;
    }
}

void BackgroundGroupLoad::WaitForWorkers() {
    mCalls.DrainUntil([this] { return mRunning.load() == 0; });
    for (Platform::Thread& worker : mWorkers)
        worker.Join();
    mWorkers.clear();
}

bool BackgroundGroupLoad::Finish() {
    WaitForWorkers();
    // Fonts no worker took (none could start) load here; a failure stops the group.
    TakeFonts();
    if (mManager.HasFailed())
        return false;
    return mManager.LoadGroup(mGroup);
}

} // namespace Orvel
