/*
 * Feeds a ByteSource to Tremor through read, seek and tell callbacks and hands out what it decodes
 * as interleaved 16-bit frames. Open ties the source to the codec state, checks the format and
 * returns a decoder ready to play; decoding and seeking then reach the source through the same
 * callbacks. The read budget in that shared state limits only the open and is lifted once it
 * succeeds.
 */
#include "platform/audio/OggStreamDecoder.h"

#include "platform/Diagnostics.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

namespace Orvel::Platform {

struct OggStreamState {
    OggVorbis_File file{};
    ByteSource* source = nullptr;
    // What the opener may still read: it looks for the last page backwards from the end, each
    // step reading on to the end again, so a long tail without pages costs it the square.
    std::int64_t readLeft = OggStreamDecoder::kMaxOpenReadBytes;
    bool open = false;
    // Only a file that ov_open_callbacks accepted is cleared here.
    ~OggStreamState() {
        if (open) {
            ov_clear(&file);
        }
    }
};

namespace {

// Past its budget a read fails with an error the codec sees (errno), which ends the open.
std::size_t OggRead(void* buffer, const std::size_t size, const std::size_t count, void* state) {
    auto& stream = *static_cast<OggStreamState*>(state);
    if (size == 0) {
        return 0;
    }
    if (stream.readLeft <= 0) {
        errno = EFBIG;
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::size_t wanted = std::min<std::size_t>(size * count, static_cast<std::size_t>(stream.readLeft));
    const std::size_t got = stream.source->Read(std::span(bytes, wanted));
    stream.readLeft -= static_cast<std::int64_t>(got);
    return got / size;
}

// A spent budget fails seeks as well as reads, so the opener cannot carry on from another offset.
int OggSeek(void* state, const ogg_int64_t offset, const int origin) {
    auto& stream = *static_cast<OggStreamState*>(state);
    return stream.readLeft > 0 && stream.source->Seek(offset, origin) ? 0 : -1;
}

// ov_clear calls this, but the decoder's mSource owns the bytes, so there is nothing to release.
int OggClose(void*) {
    return 0;
}

long OggTell(void* state) {
    return static_cast<long>(static_cast<OggStreamState*>(state)->source->Tell());
}

} // namespace

std::unique_ptr<OggStreamDecoder> OggStreamDecoder::Open(std::unique_ptr<ByteSource> source) {
    std::unique_ptr<OggStreamDecoder> decoder(new OggStreamDecoder());
    decoder->mSource = std::move(source);
    decoder->mState = std::make_unique<OggStreamState>();
    // The state borrows the source. mSource is declared before mState and so destroyed after it,
    // which keeps this pointer valid while ov_clear runs.
    decoder->mState->source = decoder->mSource.get();
    const ov_callbacks callbacks{&OggRead, &OggSeek, &OggClose, &OggTell};
    if (ov_open_callbacks(decoder->mState.get(), &decoder->mState->file, nullptr, 0, callbacks) < 0) {
        if (decoder->mState->readLeft <= 0) {
            (void)Diagnostics::Fail("ov_open_callbacks", "the stream's end was not found within the read budget");
        }
        return nullptr;
    }
    decoder->mState->open = true;
    // Playing reads the stream whole, again at every loop.
    decoder->mState->readLeft = std::numeric_limits<std::int64_t>::max();
    const vorbis_info* info = ov_info(&decoder->mState->file, -1);
    // The same limits as PcmFormat::IsPlayable. Returning here still clears the codec, since open
    // is already set.
    if (info == nullptr || (info->channels != 1 && info->channels != 2) || info->rate < 100 || info->rate > 100000) {
        return nullptr;
    }
    decoder->mChannels = info->channels;
    decoder->mRate = static_cast<std::uint32_t>(info->rate);
    return decoder;
}

OggStreamDecoder::~OggStreamDecoder() = default;

std::int64_t OggStreamDecoder::Decode(const std::span<std::int16_t> stereo) {
    const std::size_t frames = stereo.size() / 2;
    std::span<std::int16_t> target = stereo.first(frames * mChannels);
    // Mono is decoded into mMono first, then each sample is written to both sides of the caller's
    // buffer.
    if (mChannels == 1) {
        mMono.resize(frames);
        target = mMono;
    }
    std::size_t filled = 0;
    while (filled < target.size()) {
        int link = 0;
        // Counted in bytes, two to a sample, and capped because ov_read takes an int length. One
        // call may return far less than asked, hence the loop.
        const std::size_t bytes = std::min<std::size_t>((target.size() - filled) * 2, INT_MAX);
        const long got =
            ov_read(&mState->file, reinterpret_cast<char*>(target.data() + filled), static_cast<int>(bytes), &link);
        if (got == OV_HOLE) {
            continue; // a gap in the data: go on with what follows
        }
        if (got < 0) {
            return filled > 0 ? static_cast<std::int64_t>(filled / mChannels) : -1;
        }
        // Zero is the end of the stream: the frames gathered so far are returned, and a call that
        // starts at the end returns 0.
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got) / 2;
    }
    const std::size_t decoded = filled / static_cast<std::size_t>(mChannels);
    if (mChannels == 1) {
        for (std::size_t i = 0; i < decoded; ++i) {
            stereo[2 * i] = mMono[i];
            stereo[2 * i + 1] = mMono[i];
        }
    }
    return static_cast<std::int64_t>(decoded);
}

bool OggStreamDecoder::SeekFrame(const std::uint64_t frame) {
    return ov_pcm_seek(&mState->file, static_cast<ogg_int64_t>(frame)) == 0;
}

// The -1 asks for the sum over all links; a negative result is a codec error, such as for a source
// that cannot seek.
std::int64_t OggStreamDecoder::TotalFrames() const {
    return ov_pcm_total(&mState->file, -1);
}

} // namespace Orvel::Platform
