#pragma once

#include "game/objects/CEffect.h"

#include <memory>
#include <string>
#include <vector>

// One loaded effect of gEffectCache: the "_keyEff" name and the effect read from
// "data\effect\<name>.eff". Effect objects share an entry by reference count, so the effect
// lives while any of them holds it.
struct sEffectCacheEntry {
    std::string name;
    Orvel::CEffect effect;
};

// The loaded effects by name. Layouts are built on the main and the loading thread, so every
// access goes through these functions, which hold one lock.
// The entry of that exact name, loading it when missing; shared is true when it was found.
std::shared_ptr<sEffectCacheEntry> AcquireCachedEffect(const std::string& name, bool& shared);
// Takes the first entry of that name out of the cache (its holders keep it).
void RemoveCachedEffect(const std::string& name);
// Empties the cache (the application's exit).
void ClearEffectCache();
std::size_t CachedEffectCount();
