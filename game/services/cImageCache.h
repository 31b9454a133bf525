#pragma once

#include "engine/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Orvel {

class MemoryImage;

// One cached image file. A failed load is cached too (a null image), so a missing file is
// reported once and not retried.
struct cImageCacheEntry {
    std::string path;
    std::unique_ptr<Image> image;
    bool keep = false;
    std::int32_t holders = 0;
};

// A cached picture resampled once at the scale a level is drawn at (each cel on its own), so the
// level's sprites reach the screen 1:1.
struct cScaledCopy {
    float scale = 0.0f;
    std::int32_t rows = 0;        // the picture's cel rows when it was copied
    std::unique_ptr<Image> image; // null when the picture could not be copied
    std::int32_t celHeight = 0;
    std::size_t bytes = 0;   // the copy's pixels as it holds them (palette indices or 32-bit words)
    bool overBudget = false; // not made: the copies' budget had no room for it
};

// The game's images shared by file path. Every AcquireImage is paired with a ReleaseImage of the
// image it gave; the image is freed on the last release. Entries acquired with the keep flag (or
// by a thread inside a KeepScope) are persistent, the others loose: PurgeUnmarked, run when an
// episode loads, drops loose entries that nobody holds.
//
// The loading thread fills the cache while the main thread's dialogs use it, so every operation
// takes the cache's lock. Files are loaded outside the lock: a failed load may show a message box,
// which the main thread answers.
class cImageCache {
public:
    using Loader = std::function<std::unique_ptr<Image>(const std::string& path)>;

    using Exists = std::function<bool(const std::string& path)>;
    // Tells that the picture of a request did not load; namedBy says which file named it.
    using Warn = std::function<void(const std::string& path, const std::string& namedBy)>;

    // While it lives, every picture the thread that made it acquires from the cache is kept: a
    // load that keeps all it reads (an episode, the common data) says so once, and another
    // thread's requests meanwhile stay as they asked. Scopes of one thread nest.
    class KeepScope {
    public:
        explicit KeepScope(cImageCache& cache);
        ~KeepScope();
        KeepScope(const KeepScope&) = delete;
        KeepScope& operator=(const KeepScope&) = delete;

    private:
        cImageCache& mCache;
    };

    // Copies a loading job makes at the scale of the level it builds. Nothing draws them until
    // the main thread hands them to the cache (AdoptScaledCopies); their bytes count against the
    // budget from the start, and a batch that is never adopted gives them back when it goes.
    class ScaledCopyBatch {
    public:
        ScaledCopyBatch() = default;
        ~ScaledCopyBatch();
        ScaledCopyBatch(ScaledCopyBatch&& other) noexcept;
        ScaledCopyBatch& operator=(ScaledCopyBatch&& other) noexcept;
        ScaledCopyBatch(const ScaledCopyBatch&) = delete;
        ScaledCopyBatch& operator=(const ScaledCopyBatch&) = delete;

        std::size_t GetCopyCount() const { return mCopies.size(); }

    private:
        friend class cImageCache;
        struct Copy {
            const Image* source = nullptr;
            cScaledCopy copy;
        };
        void GiveBack();

        cImageCache* mCache = nullptr;
        float mScale = 0.0f;
        std::vector<Copy> mCopies;
        std::size_t mReserved = 0;
    };

    // What the level-scale copies may hold together unless SetScaledCopyBudget says otherwise: a
    // level of the sample data takes about 12 MB; ten times that leaves room for larger art.
    static constexpr std::size_t kDefaultScaledCopyBudget = std::size_t{128} << 20;

    // Loads as LoadImageOrWarn does, which reports a missing file once in a message box.
    cImageCache();
    // Prefetch takes every path for an existing file unless exists says otherwise. With a warn
    // function the loader is quiet: the cache warns, once, for the request that wanted the file.
    explicit cImageCache(Loader loader, Exists exists = {}, Warn warn = {});
    cImageCache(const cImageCache&) = delete;
    cImageCache& operator=(const cImageCache&) = delete;
    ~cImageCache();

    // Every entry deleted, room for 1000 entries.
    void Reset();
    // The image of the path (null when the file could not be loaded), counted as one more holder.
    // Paths compare exactly and case-sensitively. Cel rows above 0 set the picture's grid, but only
    // while nobody holds it: a held picture may be on screen, drawn by another thread.
    // namedBy, when given, says which file (and where in it) named the path, for the warning.
    Image* AcquireImage(const std::string& path, bool keep, std::int32_t celRows = 0, const std::string& namedBy = {});
    // One holder fewer for the first entry holding this image; the last one frees it. Nothing for an
    // image the cache does not hold.
    void ReleaseImage(const Image* image);
    void PurgeUnmarked();
    void DeleteAll();
    void Clear() { DeleteAll(); }

    // Loads the files of these paths that exist and are not cached yet, on the calling thread and
    // threads - 1 helpers, as entries nobody holds yet, so the AcquireImage calls that follow find
    // them loaded. Returns the paths it added, for DropUnheld.
    std::vector<std::string> Prefetch(const std::vector<std::string>& paths, std::size_t threads);
    // Deletes the entries of these paths that nobody holds or keeps (what a prefetch guessed
    // wrong).
    void DropUnheld(const std::vector<std::string>& paths);

    // The picture resampled at `scale`, made on the first request at that scale (a request at
    // another scale replaces it), kept with the picture and freed with it. Null for a picture the
    // cache does not hold, that has no pixels to read, or whose copy the budget has no room for
    // (until a copy freed makes it); the copy's cels are celHeight high. A palettised picture's
    // copy stays palettised when its colours fit a palette.
    const cScaledCopy* GetScaledCopy(const Image* image, float scale);
    std::size_t GetScaledCopyCount() const;
    // The bytes the copies hold, and the most they may: a copy that would pass it is not made.
    std::size_t GetScaledCopyBytes() const;
    void SetScaledCopyBudget(std::size_t bytes);

    // On a loading thread: the copies at `scale` of the pictures of these paths that the cache
    // holds and that have none at that scale yet, in the paths' order while the budget has room,
    // on the calling thread and threads - 1 helpers. Only pictures that keep their pixels in
    // memory are read: one held as a surface or as textures would be read back into itself, a
    // write the main thread may meet drawing it; its copy is made when it is first drawn.
    ScaledCopyBatch MakeScaledCopies(const std::vector<std::string>& paths, float scale, std::size_t threads);
    // On the main thread, when the level the batch was made for is handed over: its copies join
    // the cache (those whose picture is still held as it was copied), and copies at another
    // scale, which the level does not draw, are let go.
    void AdoptScaledCopies(ScaledCopyBatch batch);

    // Whether the calling thread is inside a KeepScope of this cache.
    bool KeepsForThisThread() const;

    std::size_t GetEntryCount() const;
    // Holders of the entry of a path; -1 when the path has no entry.
    std::int32_t GetHolderCount(const std::string& path) const;
    bool IsKept(const std::string& path) const;

private:
    void RemoveAt(std::size_t index);
    // One more holder of the entry, with the grid asked for while it was not held.
    static Image* Hold(cImageCacheEntry& entry, bool keep, std::int32_t celRows);
    // Under the lock.
    bool KeepsFor(std::thread::id thread) const;
    // Under the lock: the picture's entry image as a picture with pixels, or null.
    MemoryImage* FindHeldPicture(const Image* image) const;
    // Under the lock: whether `bytes` more fit beside the copies and the batches' reservations.
    bool BudgetHasRoom(std::size_t bytes) const;
    // Under the lock: the copy of the entry in mScaled replaced, its bytes counted.
    cScaledCopy& StoreCopy(const Image* image, cScaledCopy copy);
    void EraseCopy(const Image* image);

    Loader mLoader;
    Exists mExists;
    Warn mWarn;
    mutable std::mutex mLock;
    std::vector<std::unique_ptr<cImageCacheEntry>> mEntries; // in order of first request
    std::unordered_map<std::string, cImageCacheEntry*> mByPath;
    std::unordered_map<const Image*, cScaledCopy> mScaled;
    std::size_t mScaledBudget = kDefaultScaledCopyBudget;
    std::size_t mScaledBytes = 0;
    std::size_t mReservedBytes = 0; // held by batches not adopted yet
    // The threads inside a KeepScope, with how many scopes each has open.
    std::unordered_map<std::thread::id, std::int32_t> mKeepingThreads;
};

// Created by the game application before anything loads; deleted at exit.
extern cImageCache* gImageCache;

} // namespace Orvel
