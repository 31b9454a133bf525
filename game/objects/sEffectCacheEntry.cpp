/*
 * Keeps loaded effects in one list, searched linearly by exact name, with one mutex held for the
 * whole of each call. A miss loads the effect under that lock, so two threads asking for the same
 * name end up sharing one entry, and other callers wait until the load is done.
 */
#include "game/objects/sEffectCacheEntry.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex gEffectCacheLock;

// Made on first use, so it goes away at exit before the particle pool its effects may still
// have running.
std::vector<std::shared_ptr<sEffectCacheEntry>>& EffectCache() {
    static std::vector<std::shared_ptr<sEffectCacheEntry>> cache;
    return cache;
}

} // namespace

std::shared_ptr<sEffectCacheEntry> AcquireCachedEffect(const std::string& name, bool& shared) {
    const std::lock_guard lock(gEffectCacheLock);
    auto& cache = EffectCache();
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry->name == name; });
    if (found != cache.end()) {
        shared = true;
        return *found;
    }
    shared = false;
    auto entry = std::make_shared<sEffectCacheEntry>();
    entry->name = name;
    entry->effect.Load("data\\effect\\" + name + ".eff");
    // Added after the load, so an exception thrown during it leaves the cache as it was.
    cache.push_back(entry);
    return entry;
}

void RemoveCachedEffect(const std::string& name) {
    const std::lock_guard lock(gEffectCacheLock);
    auto& cache = EffectCache();
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry->name == name; });
    // A later acquire of this name makes a new entry, distinct from the one old holders keep.
    if (found != cache.end())
        cache.erase(found);
}

void ClearEffectCache() {
    const std::lock_guard lock(gEffectCacheLock);
    EffectCache().clear();
}

std::size_t CachedEffectCount() {
    const std::lock_guard lock(gEffectCacheLock);
    return EffectCache().size();
}
