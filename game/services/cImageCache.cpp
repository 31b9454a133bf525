#include "game/services/cImageCache.h"

#include "game/services/GameHelpers.h"
#include "platform/Diagnostics.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ParallelJobs.h"
#include "game/services/GameHelpers.h"
#include "game/services/SpriteSheetScaler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvel {

cImageCache* gImageCache = nullptr;

namespace {

constexpr std::size_t kReservedEntries = 1000;

} // namespace

cImageCache::cImageCache()
    : cImageCache([](const std::string& path) -> std::unique_ptr<Image> { return LoadImageQuietly(path); },
                  [](const std::string& path) { return FileExists(path); },
                  [](const std::string& path, const std::string& namedBy) { WarnImageNotLoaded(path, namedBy); }) {}

cImageCache::cImageCache(Loader loader, Exists exists, Warn warn)
    : mLoader(std::move(loader)), mExists(std::move(exists)), mWarn(std::move(warn)) {
    Reset();
}

cImageCache::~cImageCache() {
    DeleteAll();
    if (gImageCache == this)
        gImageCache = nullptr;
}

void cImageCache::Reset() {
    std::lock_guard lock(mLock);
    // The copies are keyed by their pictures, which go with the entries.
    mScaled.clear();
    mScaledBytes = 0;
    mEntries.clear();
    mByPath.clear();
    mEntries.reserve(kReservedEntries);
}

Image* cImageCache::Hold(cImageCacheEntry& entry, const bool keep, const std::int32_t celRows) {
    entry.keep = entry.keep || keep;
    Image* image = entry.image.get();
    if (image != nullptr && celRows > 0 && image->mCelRows != celRows) {
        if (entry.holders == 0)
            SetImageRowCount(image, celRows);
        else
            Platform::Diagnostics::Log("images: " + entry.path + " is held with " + std::to_string(image->mCelRows) +
                                       " cel rows; a request for " + std::to_string(celRows) + " keeps them");
    }
    ++entry.holders;
    return image;
}

cImageCache::KeepScope::KeepScope(cImageCache& cache) : mCache(cache) {
    std::lock_guard lock(mCache.mLock);
    ++mCache.mKeepingThreads[std::this_thread::get_id()];
}

cImageCache::KeepScope::~KeepScope() {
    std::lock_guard lock(mCache.mLock);
    const auto found = mCache.mKeepingThreads.find(std::this_thread::get_id());
    if (found != mCache.mKeepingThreads.end() && --found->second <= 0)
        mCache.mKeepingThreads.erase(found);
}

bool cImageCache::KeepsFor(std::thread::id thread) const {
    return mKeepingThreads.contains(thread);
}

bool cImageCache::KeepsForThisThread() const {
    std::lock_guard lock(mLock);
    return KeepsFor(std::this_thread::get_id());
}

Image* cImageCache::AcquireImage(const std::string& path, bool keep, std::int32_t celRows, const std::string& namedBy) {
    const std::thread::id caller = std::this_thread::get_id();
    {
        std::lock_guard lock(mLock);
        if (const auto found = mByPath.find(path); found != mByPath.end())
            return Hold(*found->second, keep || KeepsFor(caller), celRows);
    }
    std::unique_ptr<Image> loaded = mLoader ? mLoader(path) : nullptr;
    // Outside the lock: the box waits for the main thread. Another thread asking for the same
    // file meanwhile may warn too, as it always could.
    if (loaded == nullptr && mWarn)
        mWarn(path, namedBy);
    std::lock_guard lock(mLock);
    // Another thread may have loaded the same file meanwhile: its entry wins.
    if (const auto found = mByPath.find(path); found != mByPath.end())
        return Hold(*found->second, keep || KeepsFor(caller), celRows);
    auto entry = std::make_unique<cImageCacheEntry>();
    entry->path = path;
    entry->image = std::move(loaded);
    Image* image = Hold(*entry, keep || KeepsFor(caller), celRows);
    EraseCopy(image);
    mByPath.emplace(path, entry.get());
    mEntries.push_back(std::move(entry));
    return image;
}

std::vector<std::string> cImageCache::Prefetch(const std::vector<std::string>& paths, std::size_t threads) {
    std::vector<std::string> wanted;
    {
        std::lock_guard lock(mLock);
        for (const std::string& path : paths)
            if (!mByPath.contains(path) && std::find(wanted.begin(), wanted.end(), path) == wanted.end())
                wanted.push_back(path);
    }
    // A missing file is left to the request that needs it, which reports it.
    std::vector<std::unique_ptr<Image>> loaded(wanted.size());
    std::vector<char> tried(wanted.size(), 0);
    RunJobsInParallel(
        wanted.size(), threads,
        [&](std::size_t i) {
            if (!mLoader || (mExists && !mExists(wanted[i])))
                return;
            loaded[i] = mLoader(wanted[i]);
            tried[i] = 1;
        },
        HandOverObjectImages, "prefetch");
    std::vector<std::string> added;
    std::lock_guard lock(mLock);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // A request of another thread may have loaded the file meanwhile: its entry stays. A
        // file that did not load is left to the request, which warns of it.
        if (tried[i] == 0 || mByPath.contains(wanted[i]) || (loaded[i] == nullptr && mWarn))
            continue;
        auto entry = std::make_unique<cImageCacheEntry>();
        entry->path = wanted[i];
        entry->image = std::move(loaded[i]);
        EraseCopy(entry->image.get());
        mByPath.emplace(wanted[i], entry.get());
        mEntries.push_back(std::move(entry));
        added.push_back(wanted[i]);
    }
    return added;
}

void cImageCache::DropUnheld(const std::vector<std::string>& paths) {
    std::lock_guard lock(mLock);
    for (const std::string& path : paths) {
        const auto found = mByPath.find(path);
        if (found == mByPath.end() || found->second->holders != 0 || found->second->keep)
            continue;
        const auto at = std::find_if(mEntries.begin(), mEntries.end(),
                                     [entry = found->second](const auto& e) { return e.get() == entry; });
        RemoveAt(static_cast<std::size_t>(at - mEntries.begin()));
    }
}

void cImageCache::ReleaseImage(const Image* image) {
    std::lock_guard lock(mLock);
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), [image](const auto& entry) {
        return entry->image.get() == image && entry->holders > 0;
    });
    if (found == mEntries.end())
        return;
    --(*found)->holders;
    // A failed load stays as a marker, so the file is not tried (and reported) again.
    if ((*found)->holders == 0 && (*found)->image != nullptr)
        RemoveAt(static_cast<std::size_t>(found - mEntries.begin()));
}

void cImageCache::PurgeUnmarked() {
    std::lock_guard lock(mLock);
    for (std::size_t i = mEntries.size(); i-- > 0;)
        if (!mEntries[i]->keep && mEntries[i]->holders == 0)
            RemoveAt(i);
}

void cImageCache::DeleteAll() {
    std::lock_guard lock(mLock);
    mScaled.clear();
    mScaledBytes = 0;
    mByPath.clear();
    mEntries.clear();
}

void cImageCache::RemoveAt(std::size_t index) {
    EraseCopy(mEntries[index]->image.get());
    mByPath.erase(mEntries[index]->path);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {

// The picture keeps its pixels in memory (32-bit or a palette): reading them writes nothing into
// it. A picture held elsewhere (a surface, textures, a display-format table) is read back by
// GetPixels, which stores what it read in the picture.
bool HoldsPixelsInMemory(const MemoryImage& image) {
    return image.mBits != nullptr || image.IsPalettized();
}

// Where the pixels of a picture may be read from: only what it holds in memory (any thread), or
// also what GetPixels reads back into it (the main thread, which draws the picture).
enum class PixelSource : std::uint8_t { HeldInMemory, AnyForm };

// The picture's 32-bit pixels as a copy; empty when the source allowed does not have them.
std::vector<std::uint32_t> ReadPixels(MemoryImage& image, PixelSource from) {
    const auto count = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    if (image.IsPalettized()) {
        std::vector<std::uint32_t> pixels(count);
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = image.mPalette[image.mPaletteIndices[i]];
        return pixels;
    }
    const std::uint32_t* bits = image.mBits.get();
    if (bits == nullptr && from == PixelSource::AnyForm)
        bits = image.GetPixels();
    return bits != nullptr ? std::vector<std::uint32_t>(bits, bits + count) : std::vector<std::uint32_t>();
}

constexpr std::size_t kPaletteBytes = 256 * sizeof(std::uint32_t);

// The bytes a copy's pixels take as the image holds them.
std::size_t HeldBytes(const MemoryImage& image) {
    const auto pixels = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    return image.IsPalettized() ? pixels + kPaletteBytes : pixels * sizeof(std::uint32_t);
}

// The most a copy at this scale can take: every cel resampled, in 32-bit words.
std::size_t PredictedCopyBytes(const Image& source, float scale) {
    const std::int32_t rows = std::max(source.mCelRows, 1);
    const double width = std::round(static_cast<double>(source.GetWidth()) * scale);
    const double cel = std::round(static_cast<double>(source.GetHeight() / rows) * scale);
    return static_cast<std::size_t>(std::max(width, 0.0) * std::max(cel, 0.0)) * static_cast<std::size_t>(rows) *
           sizeof(std::uint32_t);
}

cScaledCopy MakeScaledCopy(MemoryImage& source, float scale, PixelSource from) {
    cScaledCopy copy{scale, std::max(source.mCelRows, 1), nullptr, 0};
    const std::int32_t rows = copy.rows;
    ScaledSheet sheet;
    {
        // The 32-bit pixels go as soon as they are resampled: a picture may be 64 MB of them.
        const std::vector<std::uint32_t> pixels = ReadPixels(source, from);
        if (pixels.empty())
            return copy;
        sheet = ScaleSpriteSheet(pixels, source.GetWidth(), source.GetHeight(), rows, scale);
    }
    if (sheet.pixels.empty())
        return copy;
    MemoryImage scaled;
    scaled.SetPixels(sheet.pixels.data(), sheet.width, sheet.height, true);
    sheet.pixels = {};
    std::unique_ptr<MemoryImage> image = CopyObjectImage(scaled);
    if (!image)
        return copy;
    // The same texels in a quarter of the memory when the resampled colours fit a palette.
    if (source.IsPalettized())
        image->ConvertToPalette();
    image->mCelRows = rows;
    image->mTextureFlags = source.mTextureFlags;
    image->mName = source.mName + "@scaled";
    copy.celHeight = sheet.celHeight;
    copy.bytes = HeldBytes(*image);
    copy.image = std::move(image);
    return copy;
}

} // namespace

MemoryImage* cImageCache::FindHeldPicture(const Image* image) const {
    const auto held = std::find_if(mEntries.begin(), mEntries.end(),
                                   [image](const auto& entry) { return entry->image.get() == image; });
    return held != mEntries.end() ? dynamic_cast<MemoryImage*>((*held)->image.get()) : nullptr;
}

bool cImageCache::BudgetHasRoom(std::size_t bytes) const {
    const std::size_t used = mScaledBytes + mReservedBytes;
    return used <= mScaledBudget && bytes <= mScaledBudget - used;
}

cScaledCopy& cImageCache::StoreCopy(const Image* image, cScaledCopy copy) {
    EraseCopy(image);
    mScaledBytes += copy.image != nullptr ? copy.bytes : 0;
    cScaledCopy& stored = mScaled[image];
    stored = std::move(copy);
    return stored;
}

void cImageCache::EraseCopy(const Image* image) {
    const auto found = mScaled.find(image);
    if (found == mScaled.end())
        return;
    mScaledBytes -= found->second.image != nullptr ? found->second.bytes : 0;
    mScaled.erase(found);
}

const cScaledCopy* cImageCache::GetScaledCopy(const Image* image, float scale) {
    if (image == nullptr)
        return nullptr;
    const std::int32_t rows = std::max(image->mCelRows, 1);
    std::lock_guard lock(mLock);
    const auto found = mScaled.find(image);
    if (found != mScaled.end() && found->second.scale == scale && found->second.rows == rows &&
        !(found->second.overBudget && BudgetHasRoom(PredictedCopyBytes(*image, scale))))
        return found->second.image != nullptr ? &found->second : nullptr;
    MemoryImage* source = FindHeldPicture(image);
    if (source == nullptr) {
        // Remembered as having no copy: a picture the cache does not hold is drawn every frame,
        // and each miss would search every entry again. An entry added later clears this.
        StoreCopy(image, cScaledCopy{scale, rows, nullptr, 0});
        return nullptr;
    }
    // The copy at another scale goes first: its bytes are the room for this one.
    EraseCopy(image);
    if (!BudgetHasRoom(PredictedCopyBytes(*source, scale))) {
        cScaledCopy refused{scale, rows, nullptr, 0};
        refused.overBudget = true;
        StoreCopy(image, std::move(refused));
        return nullptr;
    }
    const cScaledCopy& copy = StoreCopy(image, MakeScaledCopy(*source, scale, PixelSource::AnyForm));
    return copy.image != nullptr ? &copy : nullptr;
}

std::size_t cImageCache::GetScaledCopyBytes() const {
    std::lock_guard lock(mLock);
    return mScaledBytes;
}

void cImageCache::SetScaledCopyBudget(std::size_t bytes) {
    std::lock_guard lock(mLock);
    mScaledBudget = bytes;
}

cImageCache::ScaledCopyBatch cImageCache::MakeScaledCopies(const std::vector<std::string>& paths, float scale,
                                                           std::size_t threads) {
    ScaledCopyBatch batch;
    batch.mCache = this;
    batch.mScale = scale;
    struct Job {
        const Image* picture = nullptr;
        MemoryImage* source = nullptr;
        std::size_t reserved = 0;
    };
    std::vector<Job> jobs;
    std::vector<const Image*> seen;
    {
        std::lock_guard lock(mLock);
        for (const std::string& path : paths) {
            const auto found = mByPath.find(path);
            const Image* picture = found != mByPath.end() ? found->second->image.get() : nullptr;
            if (picture == nullptr || std::find(seen.begin(), seen.end(), picture) != seen.end())
                continue;
            seen.push_back(picture);
            auto* source = dynamic_cast<MemoryImage*>(found->second->image.get());
            const auto copied = mScaled.find(picture);
            const bool hasCopy = copied != mScaled.end() && copied->second.image != nullptr &&
                                 copied->second.scale == scale && copied->second.rows == std::max(picture->mCelRows, 1);
            const std::size_t predicted = source != nullptr ? PredictedCopyBytes(*source, scale) : 0;
            // A picture held elsewhere is read back into itself: that write is the main thread's,
            // which may draw the picture meanwhile. Its copy is made when it is first drawn.
            if (source == nullptr || !HoldsPixelsInMemory(*source) || hasCopy || !BudgetHasRoom(predicted))
                continue;
            mReservedBytes += predicted;
            batch.mReserved += predicted;
            jobs.push_back({picture, source, predicted});
        }
    }
    // The pictures stay held by the level being built, and their pixels are only read here.
    std::vector<cScaledCopy> made(jobs.size());
    RunJobsInParallel(
        jobs.size(), threads,
        [&](std::size_t i) { made[i] = MakeScaledCopy(*jobs[i].source, scale, PixelSource::HeldInMemory); },
        HandOverObjectImages, "scaled copies");
    std::lock_guard lock(mLock);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // The reservation shrinks to what the copy holds.
        const std::size_t held = made[i].image != nullptr ? std::min(made[i].bytes, jobs[i].reserved) : 0;
        mReservedBytes -= jobs[i].reserved - held;
        batch.mReserved -= jobs[i].reserved - held;
        made[i].bytes = held;
        if (made[i].image != nullptr)
            batch.mCopies.push_back({jobs[i].picture, std::move(made[i])});
    }
    return batch;
}

void cImageCache::AdoptScaledCopies(ScaledCopyBatch batch) {
    if (batch.mCache != this)
        return;
    std::lock_guard lock(mLock);
    // Copies at another scale are not drawn in this level: they make room for its own.
    for (auto it = mScaled.begin(); it != mScaled.end();) {
        if (it->second.image == nullptr || it->second.scale == batch.mScale) {
            ++it;
            continue;
        }
        mScaledBytes -= it->second.bytes;
        it = mScaled.erase(it);
    }
    mReservedBytes -= batch.mReserved;
    batch.mReserved = 0;
    for (ScaledCopyBatch::Copy& made : batch.mCopies) {
        // A picture let go while the level was built (and another at its address) is not copied.
        const MemoryImage* source = FindHeldPicture(made.source);
        if (source == nullptr || std::max(source->mCelRows, 1) != made.copy.rows)
            continue;
        const auto copied = mScaled.find(made.source);
        if (copied != mScaled.end() && copied->second.image != nullptr && copied->second.scale == made.copy.scale &&
            copied->second.rows == made.copy.rows)
            continue;
        if (copied != mScaled.end())
            EraseCopy(made.source);
        if (BudgetHasRoom(made.copy.bytes))
            StoreCopy(made.source, std::move(made.copy));
    }
}

cImageCache::ScaledCopyBatch::~ScaledCopyBatch() {
    GiveBack();
}

cImageCache::ScaledCopyBatch::ScaledCopyBatch(ScaledCopyBatch&& other) noexcept
    : mCache(std::exchange(other.mCache, nullptr)), mScale(other.mScale), mCopies(std::move(other.mCopies)),
      mReserved(std::exchange(other.mReserved, 0)) {}

cImageCache::ScaledCopyBatch& cImageCache::ScaledCopyBatch::operator=(ScaledCopyBatch&& other) noexcept {
    if (this != &other) {
        GiveBack();
        mCache = std::exchange(other.mCache, nullptr);
        mScale = other.mScale;
        mCopies = std::move(other.mCopies);
        mReserved = std::exchange(other.mReserved, 0);
    }
    return *this;
}

void cImageCache::ScaledCopyBatch::GiveBack() {
    if (mCache != nullptr && mReserved != 0) {
        std::lock_guard lock(mCache->mLock);
        mCache->mReservedBytes -= mReserved;
    }
    mReserved = 0;
    mCopies.clear();
}

std::size_t cImageCache::GetScaledCopyCount() const {
    std::lock_guard lock(mLock);
    return static_cast<std::size_t>(
        std::count_if(mScaled.begin(), mScaled.end(), [](const auto& entry) { return entry.second.image != nullptr; }));
}

std::size_t cImageCache::GetEntryCount() const {
    std::lock_guard lock(mLock);
    return mEntries.size();
}

std::int32_t cImageCache::GetHolderCount(const std::string& path) const {
    std::lock_guard lock(mLock);
    const auto found = mByPath.find(path);
    return found == mByPath.end() ? -1 : found->second->holders;
}

bool cImageCache::IsKept(const std::string& path) const {
    std::lock_guard lock(mLock);
    const auto found = mByPath.find(path);
    return found != mByPath.end() && found->second->keep;
}

} // namespace Orvel
