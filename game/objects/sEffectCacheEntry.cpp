#include "game/objects/sEffectCacheEntry.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex gEffectCacheLock;
std::vector<std::shared_ptr<sEffectCacheEntry>> gEffectCache;

} // namespace

std::shared_ptr<sEffectCacheEntry> AcquireCachedEffect(const std::string& name, bool& shared) {
    const std::lock_guard lock(gEffectCacheLock);
    const auto found =
        std::find_if(gEffectCache.begin(), gEffectCache.end(), [&](const auto& entry) { return entry->name == name; });
    if (found != gEffectCache.end()) {
        shared = true;
        return *found;
    }
    shared = false;
    auto entry = std::make_shared<sEffectCacheEntry>();
    entry->name = name;
    entry->effect.Load("data\\effect\\" + name + ".eff");
    gEffectCache.push_back(entry);
    return entry;
}

void RemoveCachedEffect(const std::string& name) {
    const std::lock_guard lock(gEffectCacheLock);
    const auto found =
        std::find_if(gEffectCache.begin(), gEffectCache.end(), [&](const auto& entry) { return entry->name == name; });
    if (found != gEffectCache.end())
        gEffectCache.erase(found);
}

void ClearEffectCache() {
    const std::lock_guard lock(gEffectCacheLock);
    gEffectCache.clear();
}

std::size_t CachedEffectCount() {
    const std::lock_guard lock(gEffectCacheLock);
    return gEffectCache.size();
}
