/*
 * Keeps the list of image resources and loads, shares and frees their images by key. GetResource
 * and PreloadResources follow the same pattern: copy what is needed from the record under the
 * lock, load the file with the lock released, then lock again and look at the table afresh before
 * storing the image. The table owns the images and hands out plain pointers. Images of non-preload
 * records are counted per GetResource call and freed by the matching ReleaseResource calls, while
 * preload images stay until FreeResourceImages or ClearResourceTable.
 */
#include "game/objects/ResourceTable.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ParallelJobs.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct ResourceTable {
    std::mutex lock;
    std::vector<sResource> entries;
};

// The static is built on the first call, even if two threads arrive together, so records can be
// added however early that happens.
ResourceTable& Table() {
    static ResourceTable table;
    return table;
}

// Of two records with the same key the first in table order wins. The pointer leads into the
// vector, so use it only while the lock is held: an append may move the entries.
sResource* Find(std::vector<sResource>& entries, std::string_view key) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const sResource& r) { return r.key == key; });
    return found != entries.end() ? &*found : nullptr;
}

// "ui/coin.png" gives "ui/coin"; a path without a dot comes back unchanged.
std::string PathWithoutExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The image file of a resource with its cel grid, as a palette image where it fits. Zero or
// negative grid counts from the data become 1 so no cel size divides by zero.
std::unique_ptr<Orvel::MemoryImage> LoadResourceImage(const std::string& path, std::int32_t columns,
                                                      std::int32_t rows) {
    std::unique_ptr<Orvel::MemoryImage> image = Orvel::LoadObjectImage(PathWithoutExtension(path));
    if (!image)
        return nullptr;
    image->mCelRows = std::max(rows, 1);
    image->mCelColumns = std::max(columns, 1);
    image->ConvertToPalette();
    return image;
}

} // namespace

void AddResource(const std::string& key, const std::string& path, bool preload, std::int32_t columns,
                 std::int32_t rows) {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    sResource resource;
    resource.key = key;
    resource.path = path;
    resource.preload = preload;
    resource.columns = columns;
    resource.rows = rows;
    table.entries.push_back(std::move(resource));
}

void ClearResourceTable() {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    table.entries.clear();
}

std::vector<sResource> ResourceRecords() {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    std::vector<sResource> records;
    for (const sResource& entry : table.entries) {
        // Copied field by field so that the image stays with the table; the preload report mark is
        // left out as well.
        sResource copy;
        copy.key = entry.key;
        copy.path = entry.path;
        copy.preload = entry.preload;
        copy.columns = entry.columns;
        copy.rows = entry.rows;
        copy.users = entry.users;
        records.push_back(std::move(copy));
    }
    return records;
}

namespace {

// True once after the preload showed that the entry's file does not load: the first request
// after it fails for that same fault, which has been shown.
bool TakePreloadReport(ResourceTable& table, std::string_view key) {
    const std::scoped_lock guard(table.lock);
    sResource* entry = Find(table.entries, key);
    // Reading and clearing the mark under one lock means a single request gets true for each time
    // it was set.
    return entry != nullptr && std::exchange(entry->preloadReported, false);
}

} // namespace

Orvel::MemoryImage* GetResource(std::string_view key) {
    ResourceTable& table = Table();
    std::string path;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    {
        const std::scoped_lock guard(table.lock);
        sResource* entry = Find(table.entries, key);
        if (entry == nullptr)
            return nullptr;
        // Already loaded: two calls for a non-preload record leave users at 2, so two releases are
        // needed before the image goes.
        if (entry->image) {
            if (!entry->preload)
                ++entry->users;
            return entry->image.get();
        }
        // Copies, because the entry may move or disappear once the lock is released.
        path = entry->path;
        columns = entry->columns;
        rows = entry->rows;
    }
    // Loaded outside the lock: the other thread may go on meanwhile, and the box below may
    // wait for the main thread.
    std::unique_ptr<Orvel::MemoryImage> image = LoadResourceImage(path, columns, rows);
    if (!image) {
        // TakePreloadReport locks the table itself and the mutex is not recursive, so this has to
        // run unlocked. The mark is tested first: when it was set, neither the folder check nor
        // the box follows.
        if (!TakePreloadReport(table, key) && !Orvel::ReportCrowdedFolder(PathWithoutExtension(path)))
            Orvel::ShowObjectMessage(Orvel::WhyImageDidNotLoad(PathWithoutExtension(path)) == "damaged"
                                         ? "Damaged Item!"
                                         : "Not Found Item!",
                                     path);
        return nullptr;
    }
    const std::scoped_lock guard(table.lock);
    // Searched again, since the table may have been cleared or grown during the load; if the
    // record is gone, the new image is dropped and the caller gets null.
    sResource* entry = Find(table.entries, key);
    if (entry == nullptr)
        return nullptr;
    // If another thread stored an image meanwhile, that one stays, as its pointer may already be
    // in use; the one loaded here is destroyed on return.
    if (!entry->image)
        entry->image = std::move(image);
    if (!entry->preload)
        ++entry->users;
    return entry->image.get();
}

void ReleaseResource(std::string_view key) {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    sResource* entry = Find(table.entries, key);
    if (entry == nullptr || !entry->image || entry->preload)
        return;
    // With users at 2 the first release leaves 1 and keeps the image; the second reaches 0 and
    // frees it, after which pointers obtained earlier are invalid. The test keeps the count from
    // dropping below 0.
    if (entry->users > 0)
        --entry->users;
    if (entry->users == 0)
        entry->image.reset();
}

void PreloadResources(float from, float to, const std::function<void(float)>& report, std::size_t threads) {
    ResourceTable& table = Table();
    std::size_t count = 0;
    {
        const std::scoped_lock guard(table.lock);
        count = table.entries.size();
    }
    if (count == 0)
        return;
    // With 4 records the step is 0.25, so for a range of 0.2 to 0.6 the second report is 0.2 + 0.4
    // x 0.5 = 0.4. The early return above keeps count from being 0 here.
    const float step = 1.0f / static_cast<float>(count);
    // The bar moves once per resource, in order of finishing; with helper threads the
    // reports are serialised so the bar never goes back.
    std::mutex reportLock;
    float progress = 0.0f;
    // Handles one table index. Records that need no loading still pass through and move the bar,
    // because the step was worked out from the whole table.
    const auto loadOne = [&](std::size_t i) {
        std::string key;
        std::string path;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        bool load = false;
        {
            const std::scoped_lock guard(table.lock);
            // The count was taken earlier under another lock, so the index is checked again in
            // case the table has shrunk.
            if (i < table.entries.size()) {
                const sResource& entry = table.entries[i];
                load = !entry.image && entry.preload && !entry.path.empty();
                key = entry.key;
                path = entry.path;
                columns = entry.columns;
                rows = entry.rows;
            }
        }
        if (load) {
            std::unique_ptr<Orvel::MemoryImage> image = LoadResourceImage(path, columns, rows);
            if (!image) {
                if (!Orvel::ReportCrowdedFolder(PathWithoutExtension(path)))
                    Orvel::ShowObjectMessage(key + " - resource\n " + path + " - " +
                                                 Orvel::WhyImageDidNotLoad(PathWithoutExtension(path)),
                                             "Error");
                const std::scoped_lock guard(table.lock);
                // The key is compared too, so the mark does not land on a different record that
                // has taken this index.
                if (i < table.entries.size() && table.entries[i].key == key)
                    table.entries[i].preloadReported = true;
            } else {
                const std::scoped_lock guard(table.lock);
                if (i < table.entries.size() && !table.entries[i].image)
                    table.entries[i].image = std::move(image);
            }
        }
        // A lock apart from the table's: report runs without the table locked and may query it,
        // but a slow report holds up the other threads' reports.
        const std::scoped_lock guard(reportLock);
        progress += step;
        if (report)
            report(from + (to - from) * progress);
    };
    // loadOne refers to locals of this function, so every job has to be finished when this call
    // returns.
    Orvel::RunJobsInParallel(count, threads, loadOne, Orvel::HandOverObjectImages, "preload");
}

void FreeResourceImages() {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    for (sResource& entry : table.entries) {
        // The records stay, so a later GetResource loads the file again and counts users from 0.
        // Pointers handed out before are invalid from here on.
        entry.image.reset();
        entry.users = 0;
    }
}

bool IsResourceLoaded(std::string_view key) {
    ResourceTable& table = Table();
    const std::scoped_lock guard(table.lock);
    const sResource* entry = Find(table.entries, key);
    // Only looks: it neither starts a load nor counts a user.
    return entry != nullptr && entry->image != nullptr;
}
