#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Orvel {

// Classes that live elsewhere register how to make them under a key; the loaders make them by key.
// Registration happens at start-up, making on the loading thread, so the table is locked; a
// creator runs outside the lock.
template <typename Key, typename Product>
class CreatorRegistry {
public:
    using Creator = std::function<std::unique_ptr<Product>()>;

    void Set(Key key, Creator creator) {
        std::lock_guard lock(mLock);
        mCreators[std::move(key)] = std::move(creator);
    }
    void Clear() {
        std::lock_guard lock(mLock);
        mCreators.clear();
    }
    // A new product of the key; null when nothing is registered for it.
    template <typename KeyLike>
    std::unique_ptr<Product> Create(const KeyLike& key) const {
        Creator creator;
        {
            std::lock_guard lock(mLock);
            const auto found = mCreators.find(key);
            if (found == mCreators.end())
                return nullptr;
            creator = found->second;
        }
        return creator ? creator() : nullptr;
    }
    template <typename KeyLike>
    bool Has(const KeyLike& key) const {
        std::lock_guard lock(mLock);
        return mCreators.contains(key);
    }

private:
    mutable std::mutex mLock;
    std::map<Key, Creator, std::less<>> mCreators;
};

} // namespace Orvel
