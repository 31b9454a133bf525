#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

// The read cursor over a saved stream. Nothing is trusted: every length and count is checked
// against the bytes left and every marker against its text. The first bad read fails the
// reader for good; later reads give 0 or empty, and the load that uses it fails as a whole.
class cSaveReader {
public:
    cSaveReader() = default;
    explicit cSaveReader(std::span<const std::uint8_t> data) { Attach(data); }

    void Attach(std::span<const std::uint8_t> data);

    bool ReadBytes(std::span<std::uint8_t> destination);
    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    // A float field from its 32-bit pattern; an infinity or a NaN fails the reader.
    float ReadFloat();
    std::string ReadString();
    // Reads a marker and fails the reader unless it is exactly the text.
    bool ExpectMarker(std::string_view text);
    // A count of records of at least minBytes each; fails the reader when it is negative or more
    // records than the bytes left can hold.
    std::int32_t ReadCount(std::int32_t minBytes);

    void Fail() { mFailed = true; }
    bool HasFailed() const { return mFailed; }
    std::size_t GetRemaining() const { return mData.size() - mPosition; }
    std::size_t GetPosition() const { return mPosition; }

private:
    bool Take(std::size_t n);

    std::span<const std::uint8_t> mData;
    std::size_t mPosition = 0;
    bool mFailed = false;
};

} // namespace Orvel
