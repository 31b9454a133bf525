// First image of a GIF 87a/89a file, through the pak file functions.
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"

#include <array>
#include <cstring>
#include <vector>

namespace Orvel {

namespace {

// Decodes the first picture of a GIF into 32-bit pixels 0xAARRGGBB. ReadGifFile walks the stream
// strictly forward: header, optional global colour table, extensions, image descriptor, optional
// local table, then the compressed data. The helpers share one file handle and its position, so
// the reads must stay in file order. LzwDecoder takes codes from the data blocks and expands them
// onto a stack; Decode pops the indices through the palette into the rows that RowOrder picks.
constexpr int kMaxCodes = 4096;

struct GifPalette {
    // Always 256 entries: indices beyond the file's table read opaque black.
    std::array<std::uint32_t, 256> colors;
    GifPalette() { colors.fill(0xFF000000u); }
};

// A short read counts as a failure, so callers give up rather than use a half-filled buffer.
bool ReadBytes(PakFileHandle* file, void* out, std::size_t count) {
    return count == 0 || PakRead(out, 1, count, file) == count;
}

bool ReadColorTable(PakFileHandle* file, int sizeCode, GifPalette& palette) {
    // Callers mask the size code to 0..7, which gives 2 to 256 entries; 256 entries fill the 768
    // bytes of the table exactly.
    const std::size_t entries = std::size_t{2} << sizeCode;
    std::uint8_t table[256 * 3];
    if (!ReadBytes(file, table, entries * 3))
        return false;
    for (std::size_t i = 0; i < entries; ++i)
        palette.colors[i] =
            0xFF000000u | std::uint32_t{table[i * 3]} << 16 | std::uint32_t{table[i * 3 + 1]} << 8 | table[i * 3 + 2];
    return true;
}

// Reads data sub-blocks; calls the visitor with each non-empty one. False on a failed read.
template <class Visitor>
bool ReadSubBlocks(PakFileHandle* file, Visitor&& visit) {
    std::uint8_t block[256];
    for (;;) {
        std::uint8_t length = 0;
        if (!ReadBytes(file, &length, 1))
            return false;
        if (length == 0)
            return true;
        if (!ReadBytes(file, block, length))
            return false;
        visit(block, length);
    }
}

// Row order of the four interlace passes.
class RowOrder {
public:
    RowOrder(std::int32_t height, bool interlaced) : mHeight(height), mInterlaced(interlaced) {}

    std::int32_t Row() const { return mRow; }
    // An interlaced picture of height 10 gets rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    void Next() {
        static constexpr std::int32_t kStart[] = {0, 4, 2, 1};
        static constexpr std::int32_t kStep[] = {8, 8, 4, 2};
        if (!mInterlaced) {
            ++mRow;
            return;
        }
        mRow += kStep[mPass];
        // A loop, because a low picture has empty passes: with height 3, row 8 moves on to 4,
        // which is outside too, and then to 2.
        while (mRow >= mHeight && mPass < 3) {
            ++mPass;
            mRow = kStart[mPass];
        }
    }

private:
    std::int32_t mHeight;
    bool mInterlaced;
    int mPass = 0;
    std::int32_t mRow = 0;
};

// LZW codes packed least significant bit first across the data sub-blocks.
class LzwDecoder {
public:
    LzwDecoder(PakFileHandle* file, int minimumCodeSize) : mFile(file), mMinimum(minimumCodeSize) {
        // Codes below mClear stand for single indices; mClear and mEnd are control codes, so
        // strings are stored from mClear + 2 on.
        mClear = 1 << mMinimum;
        mEnd = mClear + 1;
        for (int k = 0; k < mClear; ++k)
            mSuffix[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
        ResetTable();
    }

    // Decodes width x height indices into the pixels through the palette; stops early when
    // the data end.
    void Decode(std::uint32_t* pixels, std::int32_t width, std::int32_t height, bool interlaced,
                const GifPalette& palette, int transparent) {
        // The transparent index is zeroed in a copy, as the caller's palette is const.
        std::array<std::uint32_t, 256> colors = palette.colors;
        if (transparent >= 0)
            colors[static_cast<std::size_t>(transparent)] = 0;
        RowOrder rows(height, interlaced);
        for (std::int32_t y = 0; y < height; ++y, rows.Next()) {
            std::uint32_t* out = pixels + static_cast<std::size_t>(rows.Row()) * static_cast<std::size_t>(width);
            std::int32_t x = 0;
            while (x < width) {
                // Strings may run across row ends: what one row leaves on the stack begins the
                // next. NextString is called only with an empty stack, so it has the full depth to
                // expand into.
                if (mStackTop == 0 && !NextString())
                    return;
                // Copy as much of the expanded string as the row takes.
                while (mStackTop > 0 && x < width)
                    out[x++] = colors[mStack[--mStackTop]];
            }
        }
    }

private:
    // With mMinimum 2 this gives 3-bit codes, mask 7 and first free code 6. The -1 marks that the
    // next code has no predecessor, so it adds no table entry.
    void ResetTable() {
        mCodeSize = mMinimum + 1;
        mMask = (1 << mCodeSize) - 1;
        mNextFree = mClear + 2;
        mPrevious = -1;
    }

    bool ReadCode(int& code) {
        // Bytes enter above the bits still held. With 3-bit codes, byte 0x8C yields 4, then 1, and
        // leaves two bits for the low end of the next code.
        while (mBitCount < mCodeSize) {
            if (mBlockPos == mBlockLength) {
                std::uint8_t length = 0;
                // A zero length byte ends the data and is treated like a failed read.
                if (!ReadBytes(mFile, &length, 1) || length == 0 || !ReadBytes(mFile, mBlock, length))
                    return false;
                mBlockLength = length;
                mBlockPos = 0;
            }
            mBits |= static_cast<std::uint32_t>(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        code = static_cast<int>(mBits & static_cast<std::uint32_t>(mMask));
        mBits >>= mCodeSize;
        mBitCount -= mCodeSize;
        return true;
    }

    // Expands the next code's string onto the stack; false when the decoding ends.
    bool NextString() {
        for (;;) {
            int code = 0;
            if (!ReadCode(code) || code > mNextFree || code == mEnd)
                return false;
            if (code == mClear) {
                ResetTable();
                continue;
            }
            if (mPrevious < 0) {
                mStack[mStackTop++] = mSuffix[static_cast<std::size_t>(code)];
                mPrevious = code;
                mFirst = code & 0xFF;
                return true;
            }
            const int incoming = code;
            // The code may name the entry about to be made: the previous string plus its own first
            // index. After a clear with mMinimum 2, codes 1 and 6 give 1, then 1 1, and entry 6
            // becomes prefix 1, suffix 1. The extra index is pushed first because the stack is
            // popped in reverse.
            if (code == mNextFree) {
                if (code >= kMaxCodes)
                    return false;
                mStack[mStackTop++] = static_cast<std::uint8_t>(mFirst);
                code = mPrevious;
            }
            // Walks the prefixes from the last index back to the first. The limit keeps one slot
            // for the push after the loop, even if the chain does not end.
            while (code >= mClear && mStackTop < mStack.size() - 1) {
                mStack[mStackTop++] = mSuffix[static_cast<std::size_t>(code)];
                code = mPrefix[static_cast<std::size_t>(code)];
            }
            mFirst = mSuffix[static_cast<std::size_t>(code)];
            mStack[mStackTop++] = static_cast<std::uint8_t>(mFirst);
            // A full table takes no new entries until the encoder clears it.
            if (mNextFree < kMaxCodes) {
                mPrefix[static_cast<std::size_t>(mNextFree)] = static_cast<std::uint16_t>(mPrevious);
                mSuffix[static_cast<std::size_t>(mNextFree)] = static_cast<std::uint8_t>(mFirst);
                ++mNextFree;
                // Codes widen when the next free code no longer fits: at 8 with mask 7 the size
                // becomes 4 and the mask 7 + 8 = 15. At 4096 the size stays at 12 bits.
                if ((mNextFree & mMask) == 0 && mNextFree < kMaxCodes) {
                    ++mCodeSize;
                    mMask += mNextFree;
                }
            }
            mPrevious = incoming;
            return true;
        }
    }

    PakFileHandle* mFile;
    int mMinimum;
    int mClear = 0;
    int mEnd = 0;
    int mCodeSize = 0;
    int mMask = 0;
    int mNextFree = 0;
    int mPrevious = -1;
    int mFirst = 0;
    std::array<std::uint16_t, kMaxCodes> mPrefix{};
    std::array<std::uint8_t, kMaxCodes> mSuffix{};
    std::array<std::uint8_t, kMaxCodes + 1> mStack{};
    std::size_t mStackTop = 0;
    std::uint8_t mBlock[256] = {};
    std::size_t mBlockLength = 0;
    std::size_t mBlockPos = 0;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
};

// Little-endian: bytes 0x40, 0x01 give 320.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

std::unique_ptr<ImageLib::Image> ReadGifFile(const std::string& path) {
    PakFilePtr handle(PakOpenFile(path, "rb"));
    if (handle == nullptr)
        return nullptr;
    PakFileHandle* file = handle.get();

    std::uint8_t header[6];
    if (!ReadBytes(file, header, 6) || (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0))
        return nullptr;
    std::uint8_t screen[7];
    if (!ReadBytes(file, screen, 7))
        return nullptr;
    GifPalette global;
    if ((screen[4] & 0x80) != 0 && !ReadColorTable(file, screen[4] & 0x07, global))
        return nullptr;

    // -1 means no transparent index; Decode then leaves the palette's alpha alone.
    int transparent = -1;
    for (;;) {
        std::uint8_t introducer = 0;
        if (!ReadBytes(file, &introducer, 1) || introducer == ';')
            return nullptr;
        if (introducer == ',')
            break;
        if (introducer != '!')
            continue;
        std::uint8_t label = 0;
        if (!ReadBytes(file, &label, 1))
            return nullptr;
        std::array<std::uint8_t, 256> control{};
        std::size_t controlLength = 0;
        // Blocks of other extensions are read too, since that is what moves the file on to the
        // next introducer.
        const bool read = ReadSubBlocks(file, [&](const std::uint8_t* block, std::size_t length) {
            if (label == 0xF9) {
                std::memcpy(control.data(), block, length);
                controlLength = length;
            }
        });
        if (!read)
            return nullptr;
        // Bit 0 of the first control byte says whether the index in the fourth byte applies.
        if (label == 0xF9 && controlLength >= 4 && (control[0] & 0x01) != 0)
            transparent = control[3];
    }

    std::uint8_t descriptor[9];
    if (!ReadBytes(file, descriptor, 9))
        return nullptr;
    const std::int32_t width = U16(descriptor + 4);
    const std::int32_t height = U16(descriptor + 6);
    const bool interlaced = (descriptor[8] & 0x40) != 0;
    // The size comes from the file and can reach 65535 each way, so it is checked before the
    // pixels are allocated.
    if (!ImageLib::ImageSizeAllowed(width, height))
        return nullptr;
    GifPalette local;
    const bool hasLocal = (descriptor[8] & 0x80) != 0;
    if (hasLocal && !ReadColorTable(file, descriptor[8] & 0x07, local))
        return nullptr;

    std::uint8_t minimumCodeSize = 0;
    // 11 makes the first codes 12 bits wide, the widest the table serves; 12 would put the clear
    // code at 4096, past its end.
    if (!ReadBytes(file, &minimumCodeSize, 1) || minimumCodeSize < 2 || minimumCodeSize > 11)
        return nullptr;

    auto image = std::make_unique<ImageLib::Image>(width, height);
    auto decoder = std::make_unique<LzwDecoder>(file, minimumCodeSize);
    // Data that end early are not an error here: the image is returned with the pixels decoded so
    // far.
    decoder->Decode(image->GetBits(), width, height, interlaced, hasLocal ? local : global, transparent);
    return image;
}

} // namespace Orvel
