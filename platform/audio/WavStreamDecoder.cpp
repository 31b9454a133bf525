/*
 * Turns a PCM WAV file into 16-bit stereo as it is read. Open walks the RIFF chunks once for the
 * format and the place of the samples and leaves the source at the first frame. Decode reads on
 * from where the source stands, so mFrame and the source's position have to move together;
 * SeekFrame sets both.
 */
#include "platform/audio/WavStreamDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/audio/PcmMixKernel.h"

namespace Orvel::Platform {

namespace {

// Put together byte by byte, so the host's byte order and alignment do not matter: 44 AC 00 00
// gives 44100.
std::uint32_t Little32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t Little16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool ReadExactly(ByteSource& source, std::span<std::uint8_t> bytes) {
    return source.Read(bytes) == bytes.size();
}

} // namespace

std::unique_ptr<WavStreamDecoder> WavStreamDecoder::Open(std::unique_ptr<ByteSource> source) {
    std::unique_ptr<WavStreamDecoder> decoder(new WavStreamDecoder());
    decoder->mSource = std::move(source);
    if (!decoder->ReadHeader()) {
        return nullptr;
    }
    return decoder;
}

bool WavStreamDecoder::ReadHeader() {
    std::array<std::uint8_t, 12> riff{};
    if (!ReadExactly(*mSource, riff) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    const std::int64_t length = mSource->Length();
    bool haveFormat = false;
    std::int64_t position = 12;
    // Every chunk moves forward by its unsigned size; sizes past the end are cut to the file.
    while (position + 8 <= length) {
        std::array<std::uint8_t, 8> header{};
        if (!mSource->Seek(position, 0) || !ReadExactly(*mSource, header)) {
            return false;
        }
        const std::int64_t start = position + 8;
        const std::int64_t size = std::min<std::int64_t>(Little32(header.data() + 4), length - start);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 16> format{};
            // Format tag 1 is plain PCM; a longer chunk is accepted and its extra bytes are
            // skipped by the step at the loop's end.
            if (size < 16 || !ReadExactly(*mSource, format) || Little16(format.data()) != 1) {
                return false;
            }
            mFormat.channels = Little16(format.data() + 2);
            mFormat.samplesPerSecond = Little32(format.data() + 4);
            mFormat.bitsPerSample = Little16(format.data() + 14);
            haveFormat = mFormat.IsPlayable();
            if (!haveFormat) {
                return false;
            }
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // Without a format the bytes cannot be counted in frames, so the format chunk must
            // come before the data.
            if (!haveFormat) {
                return false;
            }
            mDataStart = start;
            // A partial last frame is dropped: 1003 bytes of 4-byte frames give 250.
            mFrameCount = static_cast<std::uint64_t>(size) / mFormat.BlockAlign();
            return mSource->Seek(mDataStart, 0);
        }
        // Chunks are padded to an even length: 5 bytes starting at 20 put the next header at 26.
        position = start + size + (size & 1);
    }
    return false;
}

std::int64_t WavStreamDecoder::Decode(const std::span<std::int16_t> stereo) {
    // mFrame stays within mFrameCount, as SeekFrame refuses more and this call adds no more than
    // remain, so the subtraction cannot wrap.
    const std::uint64_t frames = std::min<std::uint64_t>(stereo.size() / 2, mFrameCount - mFrame);
    if (frames == 0) {
        return 0;
    }
    mBytes.resize(static_cast<std::size_t>(frames) * mFormat.BlockAlign());
    const std::size_t got = mSource->Read(mBytes);
    const std::size_t whole = got / mFormat.BlockAlign();
    WithPcmSamples(mFormat, [&](auto samples) {
        using Source = decltype(samples);
        for (std::size_t i = 0; i < whole; ++i) {
            stereo[2 * i] = static_cast<std::int16_t>(Source::Left(mBytes.data(), i));
            stereo[2 * i + 1] = static_cast<std::int16_t>(Source::Right(mBytes.data(), i));
        }
    });
    mFrame += whole;
    if (whole == 0) {
        return -1; // the file is shorter than its header says
    }
    return static_cast<std::int64_t>(whole);
}

// The frame count itself is allowed and makes the next Decode return 0. mFrame changes only after
// the source has moved, so a failed seek leaves it as it was.
bool WavStreamDecoder::SeekFrame(const std::uint64_t frame) {
    if (frame > mFrameCount) {
        return false;
    }
    if (!mSource->Seek(mDataStart + static_cast<std::int64_t>(frame * mFormat.BlockAlign()), 0)) {
        return false;
    }
    mFrame = frame;
    return true;
}

} // namespace Orvel::Platform
