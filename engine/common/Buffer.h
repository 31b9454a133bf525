#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// A growable byte vector written and read one bit at a time. Stream bit k is bit
// (k mod 8) of byte k / 8; every value goes least significant bit first, and bytes
// are not aligned to byte boundaries. Reads past the end give zeros and never fail.
class Buffer {
public:
    // The longest text PutString writes; longer ones are clipped.
    static constexpr std::size_t kMaxStringLength = 32767;

    Buffer() = default;
    virtual ~Buffer() = default;

    void PutBits(std::uint32_t value, int bitCount);
    void PutByte(std::uint8_t value);
    void PutBool(bool value);
    void PutInt16(std::int16_t value);
    void PutInt32(std::int32_t value);
    void PutString(const std::string& text);
    void PutBytes(std::span<const std::uint8_t> bytes);
    // Replaces the bytes; the read and write positions keep their values.
    void AssignBytes(std::span<const std::uint8_t> bytes);
    void Reset();

    std::int32_t GetBits(int bitCount, bool signExtend);
    std::uint8_t GetByte();
    bool GetBool();
    std::int16_t GetInt16();
    std::int32_t GetInt32();
    std::string GetString();
    void GetBytes(std::span<std::uint8_t> out);
    void RewindRead() { mReadBitPos = 0; }
    // Back to a position read before (a reader that looked ahead).
    void SeekRead(std::int32_t bitPosition) { mReadBitPos = bitPosition; }

    // Null when the buffer holds no bytes.
    const std::uint8_t* DataStart() const { return mBytes.empty() ? nullptr : mBytes.data(); }
    std::int32_t DataSizeBytes() const { return (mDataBitSize + 7) / 8; }
    bool IsReadDone() const { return mReadBitPos >= mDataBitSize; }

    std::int32_t DataSizeBits() const { return mDataBitSize; }
    std::int32_t ReadBitPosition() const { return mReadBitPos; }
    std::int32_t WriteBitPosition() const { return mWriteBitPos; }

private:
    // Makes sure the byte holding the write position exists.
    void GrowForWrite();
    void AdvanceWrite(int bits);

    std::vector<std::uint8_t> mBytes;
    std::int32_t mDataBitSize = 0;
    std::int32_t mReadBitPos = 0;
    std::int32_t mWriteBitPos = 0;
};

} // namespace Orvel
