/*
 * Lets libmpg123 pull MPEG data from a ByteSource through read and seek callbacks and hands out
 * 16-bit samples. Open has the library detect the format, then pins its rate and channel count for
 * later reads. DecodeNative fills a buffer in the stream's own channel layout, and Decode builds
 * on it to give stereo, doubling mono samples.
 */
#include "platform/audio/Mp3StreamDecoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <mutex>

namespace Orvel::Platform {

struct Mp3DecoderState {
    mpg123_handle* handle = nullptr;
    bool open = false;
    ~Mp3DecoderState() {
        if (open) {
            mpg123_close(handle);
        }
        if (handle != nullptr) {
            mpg123_delete(handle);
        }
    }
};

namespace {

ssize_t Mp3Read(void* source, void* buffer, const size_t bytes) {
    return static_cast<ssize_t>(
        static_cast<ByteSource*>(source)->Read(std::span(static_cast<std::uint8_t*>(buffer), bytes)));
}

// libmpg123 expects the behaviour of lseek: the new position, or -1 on failure. The origins 0, 1
// and 2 match SEEK_SET, SEEK_CUR and SEEK_END, so they pass unchanged.
off_t Mp3Seek(void* source, const off_t offset, const int origin) {
    auto* bytes = static_cast<ByteSource*>(source);
    return bytes->Seek(offset, origin) ? static_cast<off_t>(bytes->Tell()) : static_cast<off_t>(-1);
}

// The decoder owns the source through mSource, so closing the handle must not free it.
void Mp3Cleanup(void*) {}

} // namespace

std::unique_ptr<Mp3StreamDecoder> Mp3StreamDecoder::Open(std::unique_ptr<ByteSource> source) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    std::unique_ptr<Mp3StreamDecoder> decoder(new Mp3StreamDecoder());
    decoder->mSource = std::move(source);
    decoder->mState = std::make_unique<Mp3DecoderState>();
    Mp3DecoderState& state = *decoder->mState;
    state.handle = mpg123_new(nullptr, nullptr);
    if (state.handle == nullptr) {
        return nullptr;
    }
    mpg123_param(state.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_replace_reader_handle(state.handle, &Mp3Read, &Mp3Seek, &Mp3Cleanup) != MPG123_OK ||
        mpg123_open_handle(state.handle, decoder->mSource.get()) != MPG123_OK) {
        return nullptr;
    }
    state.open = true;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(state.handle, &rate, &channels, &encoding) != MPG123_OK || rate < 100 || rate > 100000 ||
        (channels != 1 && channels != 2)) {
        return nullptr;
    }
    // Keep the stream's rate and channels, always as 16-bit signed samples.
    mpg123_format_none(state.handle);
    if (mpg123_format(state.handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return nullptr;
    }
    decoder->mRate = static_cast<std::uint32_t>(rate);
    decoder->mChannels = static_cast<std::uint16_t>(channels);
    return decoder;
}

// Defined here, where Mp3DecoderState is complete. mState is declared after mSource and so is
// destroyed first, while the source it reads from still exists.
Mp3StreamDecoder::~Mp3StreamDecoder() = default;

// A read may give less than asked or just announce the format, so this loops until the buffer is
// full or the data ends. An error after some samples still returns them; -1 means none were
// decoded. 4608 bytes make 1152 stereo or 2304 mono frames.
std::int64_t Mp3StreamDecoder::DecodeNative(const std::span<std::int16_t> interleaved) {
    std::size_t filled = 0;
    const std::size_t bytes = interleaved.size() * 2;
    while (filled < bytes) {
        size_t done = 0;
        const int result = mpg123_read(mState->handle, reinterpret_cast<unsigned char*>(interleaved.data()) + filled,
                                       bytes - filled, &done);
        filled += done;
        if (result == MPG123_DONE || (result == MPG123_OK && done == 0)) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            continue;
        }
        if (result != MPG123_OK) {
            if (filled == 0) {
                return -1;
            }
            break;
        }
    }
    return static_cast<std::int64_t>(filled / (2u * mChannels));
}

std::int64_t Mp3StreamDecoder::Decode(const std::span<std::int16_t> stereo) {
    if (mChannels == 2) {
        return DecodeNative(stereo.first(stereo.size() / 2 * 2));
    }
    mMono.resize(stereo.size() / 2);
    // A failed decode gives -1, which skips the loop and is passed on.
    const std::int64_t frames = DecodeNative(mMono);
    for (std::int64_t i = 0; i < frames; ++i) {
        stereo[2 * i] = mMono[i];
        stereo[2 * i + 1] = mMono[i];
    }
    return frames;
}

bool Mp3StreamDecoder::SeekFrame(const std::uint64_t frame) {
    return mpg123_seek(mState->handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace Orvel::Platform
