#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Orvel {

// A fixed pool of particles with the live ones on an intrusive list, oldest first. Spawning and
// dying only link and unlink pool elements: nothing is allocated while effects run. A particle
// type has `next` and `previous` pointers and `IsFree()`.
template <class Particle>
class ParticlePool {
public:
    ParticlePool() = default;
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;
    // The live list moves with the elements (their addresses stay); the source is left empty.
    ParticlePool(ParticlePool&& other) noexcept { *this = std::move(other); }
    ParticlePool& operator=(ParticlePool&& other) noexcept {
        mParticles = std::move(other.mParticles);
        mHead = std::exchange(other.mHead, nullptr);
        mTail = std::exchange(other.mTail, nullptr);
        mActiveCount = std::exchange(other.mActiveCount, 0);
        mFreeHint = std::exchange(other.mFreeHint, 0);
        other.mParticles.clear();
        return *this;
    }

    void Reset(std::int32_t count) {
        mParticles.assign(static_cast<std::size_t>(std::max(count, 0)), Particle{});
        mHead = nullptr;
        mTail = nullptr;
        mActiveCount = 0;
        mFreeHint = 0;
    }

    // The first free particle, or null.
    Particle* FindFree() {
        for (std::size_t i = mFreeHint; i < mParticles.size(); ++i) {
            if (mParticles[i].IsFree()) {
                mFreeHint = i;
                return &mParticles[i];
            }
        }
        mFreeHint = mParticles.size();
        return nullptr;
    }

    // Appends a spawned particle at the newest end.
    void Link(Particle& particle) {
        particle.previous = mTail;
        particle.next = nullptr;
        if (mTail != nullptr)
            mTail->next = &particle;
        else
            mHead = &particle;
        mTail = &particle;
        ++mActiveCount;
        // The hint's particle is taken now; the next search looks past it.
        if (mFreeHint < mParticles.size() && &mParticles[mFreeHint] == &particle)
            ++mFreeHint;
    }

    // Takes the particle off the list; the caller marks it free.
    void Unlink(Particle& particle) {
        if (particle.previous != nullptr)
            particle.previous->next = particle.next;
        else
            mHead = particle.next;
        if (particle.next != nullptr)
            particle.next->previous = particle.previous;
        else
            mTail = particle.previous;
        particle.next = nullptr;
        particle.previous = nullptr;
        --mActiveCount;
        mFreeHint = std::min(mFreeHint, static_cast<std::size_t>(&particle - mParticles.data()));
    }

    Particle* Oldest() const { return mHead; }
    std::int32_t ActiveCount() const { return mActiveCount; }
    // Every element of the pool, free or not, in array order.
    std::vector<Particle>& All() { return mParticles; }

private:
    std::vector<Particle> mParticles;
    Particle* mHead = nullptr;
    Particle* mTail = nullptr;
    std::int32_t mActiveCount = 0;
    // No particle below this index is free, so the search for the first free one starts here.
    std::size_t mFreeHint = 0;
};

} // namespace Orvel
