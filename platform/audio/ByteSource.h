#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Orvel::Platform {

// A readable, seekable file handed to a decoder; the engine's form reads through its archive.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into the span (0 at the end or on failure).
    [[nodiscard]] virtual std::size_t Read(std::span<std::uint8_t> bytes) = 0;
    // origin 0 start, 1 current, 2 end; false when the position cannot be reached.
    [[nodiscard]] virtual bool Seek(std::int64_t offset, int origin) = 0;
    [[nodiscard]] virtual std::int64_t Tell() = 0;
    [[nodiscard]] virtual std::int64_t Length() = 0;

protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
};

} // namespace Orvel::Platform
