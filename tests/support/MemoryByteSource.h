/*
 * Serves reads and seeks from a vector through one shared position. Seek keeps that position
 * between 0 and the length, which Read relies on when it subtracts it from the size.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/audio/ByteSource.h"

namespace Orvel::Test {

// A file held in memory; with a counter, it adds up every byte read from it.
class MemoryByteSource final : public Platform::ByteSource {
public:
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes, std::int64_t* read = nullptr)
        : mBytes(std::move(bytes)), mRead(read) {}
    std::size_t Read(std::span<std::uint8_t> bytes) override {
        // Reads are cut short at the end: with 10 bytes and position 8, a request for 4 returns 2,
        // and the next returns 0.
        const std::size_t count = std::min(bytes.size(), mBytes.size() - mPosition);
        std::copy_n(mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition), count, bytes.begin());
        mPosition += count;
        if (mRead != nullptr) {
            *mRead += static_cast<std::int64_t>(count);
        }
        return count;
    }
    bool Seek(std::int64_t offset, int origin) override {
        // Origin 0 counts from the start, 1 from the current position, any other value from the
        // end.
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(mPosition) : Length();
        // The end itself is allowed; a refused seek leaves the position unchanged.
        if (base + offset < 0 || base + offset > Length()) {
            return false;
        }
        mPosition = static_cast<std::size_t>(base + offset);
        return true;
    }
    std::int64_t Tell() override { return static_cast<std::int64_t>(mPosition); }
    std::int64_t Length() override { return static_cast<std::int64_t>(mBytes.size()); }

private:
    std::vector<std::uint8_t> mBytes;
    std::size_t mPosition = 0;
    // Not owned; when given, it must outlive the source.
    std::int64_t* mRead;
};

} // namespace Orvel::Test
