#pragma once

#include "game/objects/sResource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {
class MemoryImage;
}

// The image resources of the description data, in the order of its resource list. Images
// load on first use (GetResource) or on the loading thread (PreloadResources). Guarded by
// one lock: the loading thread preloads while the main thread builds and draws layouts.

// Appends a record (the description loader does this for every resource of the file).
void AddResource(const std::string& key, const std::string& path, bool preload, std::int32_t columns,
                 std::int32_t rows);
// Empties the table (tests, and a later load of other description data).
void ClearResourceTable();
// A copy of the records without their images, in table order.
std::vector<sResource> ResourceRecords();

// The image of the first resource with exactly that key, loaded on first use; null when no
// resource has the key or its file cannot be loaded ("Not Found Item!" box). Every call
// that returns an image of a non-preload resource counts one user, given back by
// ReleaseResource.
Orvel::MemoryImage* GetResource(std::string_view key);
// Gives back one use of a non-preload resource; the image is freed when its last user
// gives it back. Preload images stay until FreeResourceImages.
void ReleaseResource(std::string_view key);
// Loads every preload image not yet loaded, on the calling thread and threads - 1 helpers;
// after each resource, report gets from + (to - from) x the fraction done (one call at a time,
// the fraction growing, from whichever thread finished the resource).
void PreloadResources(float from, float to, const std::function<void(float)>& report = {}, std::size_t threads = 1);
// Deletes every loaded image, preload or not.
void FreeResourceImages();
bool IsResourceLoaded(std::string_view key);
