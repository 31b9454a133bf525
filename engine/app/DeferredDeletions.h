#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>

namespace Orvel {

// Objects whose deletion must wait until no loop step that may still use them runs: each
// is queued with the loop nesting depth of the moment, and a pass at some depth deletes
// those queued at that depth or deeper, keeping those of outer steps for later.
template <class T>
class DeferredDeletions {
public:
    void Queue(std::int32_t depth, T* object) { mEntries.emplace_back(depth, std::unique_ptr<T>(object)); }

    // Deletes, in queue order, the entries queued at currentDepth or deeper.
    void Process(std::int32_t currentDepth) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->first < currentDepth) {
                ++it;
                continue;
            }
            // Taken out before it is deleted: a destructor may queue further deletions.
            std::unique_ptr<T> doomed = std::move(it->second);
            it = mEntries.erase(it);
            doomed.reset();
        }
    }

    std::size_t Size() const { return mEntries.size(); }

private:
    std::list<std::pair<std::int32_t, std::unique_ptr<T>>> mEntries;
};

} // namespace Orvel
