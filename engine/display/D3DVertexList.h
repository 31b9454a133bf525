/*
 * Holds vertices in an inline array and moves them to a heap block when they outgrow it. Data()
 * picks whichever store is current, and element access goes through it, so pointers and references
 * into the list go stale when Reserve grows it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace Orvel {

// A growable list of vertices that keeps up to 100 of them without a heap allocation; a
// clipped quad or triangle never needs more. Beyond that the storage doubles.
template <class Vertex>
class D3DVertexList {
public:
    static constexpr std::size_t kInline = 100;

    D3DVertexList() = default;
    D3DVertexList(const D3DVertexList& other) { Assign(other); }
    D3DVertexList& operator=(const D3DVertexList& other) {
        // Self-assignment must be skipped, because clearing the count first would lose the
        // vertices.
        if (this != &other) {
            mCount = 0;
            Assign(other);
        }
        return *this;
    }

    void Reserve(std::size_t n) {
        if (n <= mCapacity) {
            return;
        }
        auto grown = std::make_unique<Vertex[]>(n);
        // The copy has to come before mHeap is replaced, as Data() may still point into the old
        // block.
        std::copy(Data(), Data() + mCount, grown.get());
        mHeap = std::move(grown);
        mCapacity = n;
    }
    void PushBack(const Vertex& vertex) {
        if (mCount == mCapacity) {
            // Capacity starts at 100 and never shrinks, so doubling gives 200, 400 and so on.
            Reserve(mCapacity * 2);
        }
        Data()[mCount++] = vertex;
    }
    void Assign(const D3DVertexList& other) {
        Reserve(other.mCount);
        std::copy(other.Data(), other.Data() + other.mCount, Data());
        mCount = other.mCount;
    }
    // Keeps the storage, so refilling needs no new allocation.
    void Clear() { mCount = 0; }

    std::size_t Size() const { return mCount; }
    std::size_t Capacity() const { return mCapacity; }
    bool OnHeap() const { return mHeap != nullptr; }
    Vertex* Data() { return mHeap ? mHeap.get() : mInline.data(); }
    const Vertex* Data() const { return mHeap ? mHeap.get() : mInline.data(); }
    Vertex& operator[](std::size_t i) { return Data()[i]; }
    const Vertex& operator[](std::size_t i) const { return Data()[i]; }

private:
    std::array<Vertex, kInline> mInline{};
    std::unique_ptr<Vertex[]> mHeap;
    std::size_t mCount = 0;
    std::size_t mCapacity = kInline;
};

} // namespace Orvel
