// The sound file loaders and the cached WAV writer of the sound manager.
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/common/AppDataFolder.h"
#include "engine/common/FolderHelpers.h"
#include "engine/common/PathHelpers.h"
#include "engine/files/PakInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MuLaw.h"
#include "engine/sound/PakByteSource.h"
#include "engine/sound/SoundFileTime.h"
#include "platform/AtomicFileWriter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mp3StreamDecoder.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundMixer.h"

namespace Orvel {

// The header repeats the mixer's limit as a number of its own; the build fails if the two drift
// apart.
static_assert(DSoundManager::kMaxSoundFileBytes == Platform::SoundMixer::kMaxBufferBytes);

namespace {

// Little-endian and big-endian fields read through the archive functions.
bool ReadBytes(PakFileHandle* file, void* bytes, const std::size_t count) {
    // With an element size of 1 the result counts bytes, so a short read is a failure. A count of
    // 0 succeeds without a read, which covers empty buffers whose pointer may be null.
    return count == 0 || PakRead(bytes, 1, count, file) == count;
}

bool ReadLittle16(PakFileHandle* file, std::uint16_t& value) {
    std::array<std::uint8_t, 2> bytes{};
    if (!ReadBytes(file, bytes.data(), bytes.size())) {
        return false;
    }
    // The bytes 0x22 0x56 give 0x5622, which is 22050.
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool ReadLittle32(PakFileHandle* file, std::uint32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    if (!ReadBytes(file, bytes.data(), bytes.size())) {
        return false;
    }
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
            std::uint32_t{bytes[3]} << 24;
    return true;
}

bool ReadBig32(PakFileHandle* file, std::uint32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    if (!ReadBytes(file, bytes.data(), bytes.size())) {
        return false;
    }
    // The AU header stores its fields this way round: 00 00 00 18 is a data offset of 24.
    value = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
            std::uint32_t{bytes[3]};
    return true;
}

// Returns to the position it found, so a caller can ask in the middle of a header and read on.
// Gives -1 when either seek fails.
std::int64_t FileLength(PakFileHandle* file) {
    const std::int64_t here = PakTell(file);
    if (PakSeek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const std::int64_t length = PakTell(file);
    return PakSeek(file, here, SEEK_SET) == 0 ? length : -1;
}

bool IsChunkTag(const std::array<char, 4>& tag) {
    // Printable ASCII including the space, which tags such as "fmt " end with. A zero pad byte
    // fails the test, and PadByteAt relies on that.
    return std::all_of(tag.begin(), tag.end(), [](const char c) { return c >= 0x20 && c < 0x7F; });
}

// A relative name gets a cached copy: longer than 2 characters, no leading separator, no drive,
// and no ".." step, so that the copy stays inside the cache folder whatever the name holds.
// A WAVE "fmt " chunk: plain PCM only.
bool ReadFormatChunk(PakFileHandle* file, const std::uint32_t size, Platform::PcmFormat& format) {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    if (size < 16 || !ReadLittle16(file, formatTag) || !ReadLittle16(file, channels) || !ReadLittle32(file, rate) ||
        !ReadLittle32(file, bytesPerSecond) || !ReadLittle16(file, blockAlign) || !ReadLittle16(file, bits) ||
        formatTag != 1) {
        return false;
    }
    // The byte rate and block alignment are read only to get to the bit depth. The format is
    // assigned after every check has passed, so a refused chunk leaves it as it was.
    format = {channels, rate, bits};
    return true;
}

// The "dep " chunk of a cached copy names its source and the source's time when the copy was
// made: false when it cannot be read or the source changed since.
bool SourceUnchanged(PakFileHandle* file) {
    std::uint16_t pathLength = 0;
    if (!ReadLittle16(file, pathLength)) {
        return false;
    }
    std::string source(std::min<std::uint16_t>(pathLength, 255), '\0');
    std::uint32_t storedLow = 0;
    std::uint32_t storedHigh = 0;
    if (!ReadBytes(file, source.data(), source.size()) || !ReadLittle32(file, storedLow) ||
        !ReadLittle32(file, storedHigh)) {
        return false;
    }
    // The time is looked up under the name stored in the copy and compared in two halves, low half
    // first, as WriteCachedWav lays them down.
    const std::uint64_t current = GetSourceFileTime(source);
    return static_cast<std::uint32_t>(current) == storedLow && static_cast<std::uint32_t>(current >> 32) == storedHigh;
}

// Chunks are not padded here, but common writers pad odd ones: true when only a pad byte stands
// between the chunk that ends at `position` and the next tag.
bool PadByteAt(PakFileHandle* file, const std::int64_t position) {
    // Looks for a tag at the position and one byte later. The bytes 00 "data" give true; "data"
    // followed by a size byte gives false, since a tag already starts at the first byte. The file
    // is left after the bytes read, so the caller has to seek before its next read.
    std::array<char, 5> next{};
    return PakSeek(file, position, SEEK_SET) == 0 && ReadBytes(file, next.data(), next.size()) &&
           !IsChunkTag({next[0], next[1], next[2], next[3]}) && IsChunkTag({next[1], next[2], next[3], next[4]});
}

bool HasCacheableName(const std::string& name) {
    // The length test comes first because it also makes reading name[1] valid.
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':') {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        // Whole steps are compared, so "a..b" passes while "sfx\..\hit" is refused. A name ending
        // in a separator gives an empty last step at start == size, a position compare still
        // accepts.
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Tremor reads through the archive functions, its open within the same read budget as the
// music's (a long tail without pages makes the search for the last page read the square of it).
struct OggPakFile {
    // A plain pointer that the codec comes to own: OggClose closes it when the stream is cleared,
    // and LoadOggFile closes it itself when the open fails.
    PakFileHandle* file = nullptr;
    std::int64_t readLeft = Platform::OggStreamDecoder::kMaxOpenReadBytes;
};
std::size_t OggRead(void* buffer, const std::size_t size, const std::size_t count, void* source) {
    auto& ogg = *static_cast<OggPakFile*>(source);
    // Keeps a zero element size out of the division below.
    if (size == 0) {
        return 0;
    }
    if (ogg.readLeft <= 0) {
        errno = EFBIG; // the codec ends the open on a failed read
        return 0;
    }
    // Asks for no more whole elements than the budget covers, but for one at least if any were
    // requested. With 3 bytes left and a size of 4, one element is read, the budget drops to -1
    // and the next call fails.
    const std::size_t wanted =
        std::min<std::size_t>(count, std::max<std::size_t>(static_cast<std::size_t>(ogg.readLeft) / size, 1));
    const std::size_t got = PakRead(buffer, size, wanted, ogg.file);
    ogg.readLeft -= static_cast<std::int64_t>(got * size);
    return got;
}
int OggSeek(void* source, const ogg_int64_t offset, const int origin) {
    auto& ogg = *static_cast<OggPakFile*>(source);
    // Once the budget is spent, seeks fail like reads, so the codec cannot carry on its search
    // from another position.
    if (ogg.readLeft <= 0) {
        return -1;
    }
    return PakSeek(ogg.file, offset, origin);
}
int OggClose(void* source) {
    return PakCloseFile(static_cast<OggPakFile*>(source)->file);
}
long OggTell(void* source) {
    return PakTell(static_cast<OggPakFile*>(source)->file);
}

// A sound file to decode: null when it cannot be opened or is beyond a sane size.
PakFilePtr OpenSoundFile(const std::string& path) {
    PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr) {
        return nullptr;
    }
    // FileLength restores the position, so the loaders receive the file at its start. A length of
    // -1, from a failed seek, is refused together with oversized files.
    const std::int64_t length = FileLength(file.get());
    return length >= 0 && length <= DSoundManager::kMaxSoundFileBytes ? std::move(file) : nullptr;
}

int OpenOggWithPakCallbacks(OggPakFile& file, OggVorbis_File& ogg) {
    const ov_callbacks callbacks{&OggRead, &OggSeek, &OggClose, &OggTell};
    // The codec keeps the pointer to `file` and passes it to each callback, so that object has to
    // stay alive and in place until ov_clear.
    const int opened = ov_open_callbacks(&file, &ogg, nullptr, 0, callbacks);
    file.readLeft = std::numeric_limits<std::int64_t>::max(); // decoding reads the stream whole
    return opened;
}

// Keeps only the low 16 bits of the value, low byte first. WriteLittle32 builds on this: 36 comes
// out as 24 00 00 00 in hex.
void WriteLittle16(std::vector<std::uint8_t>& out, const std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void WriteLittle32(std::vector<std::uint8_t>& out, const std::uint32_t value) {
    WriteLittle16(out, value & 0xFFFF);
    WriteLittle16(out, value >> 16);
}

void WriteTag(std::vector<std::uint8_t>& out, const char* tag) {
    // Copies exactly four characters and no terminator, so shorter tags have to carry their
    // trailing space.
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

// Builds the buffer aside and moves it into the slot only when both the filling and the unlocking
// have succeeded. A failed attempt therefore leaves the slot's buffer as it was, and
// LoadFromSources can go on to the next format. The id is not checked here; each loader does that
// before calling.
template <class Fill>
bool DSoundManager::FillSlot(const std::int32_t id, const Platform::PcmFormat& format, const std::uint64_t dataSize,
                             Fill&& fill) {
    Platform::SoundMixer* mixer = Mixer();
    if (mixer == nullptr || dataSize > Platform::SoundMixer::kMaxBufferBytes) {
        return false;
    }
    const auto slot = static_cast<std::size_t>(id);
    // The limit above is below 2^31, so the cast keeps the value. The size is stored before
    // success is known; LoadSoundIntoSlot resets it if no loader succeeds.
    mDataSizes[slot] = static_cast<std::int32_t>(dataSize);
    std::unique_ptr<Platform::SoundBuffer> buffer;
    if (mixer->CreateSoundBuffer(format, static_cast<std::uint32_t>(dataSize), buffer) != Platform::AudioResult::Ok) {
        return false;
    }
    std::span<std::uint8_t> bytes;
    if (buffer->Lock(bytes) != Platform::AudioResult::Ok) {
        return false;
    }
    const bool filled = fill(bytes);
    // Unlocks even when the filler failed, so the two results are tested together afterwards.
    const bool unlocked = buffer->Unlock() == Platform::AudioResult::Ok;
    if (!filled || !unlocked) {
        return false;
    }
    mBuffers[slot] = std::move(buffer);
    return true;
}

bool DSoundManager::LoadSoundIntoSlot(const std::int32_t id, const std::string& fileName) {
    if (!IsSlotId(id)) {
        return false;
    }
    // The old sound goes before the new one is tried, so a failed load leaves the slot empty
    // rather than with its former sound.
    ReleaseSound(id);
    // With sound off the load counts as a success, though the slot stays empty.
    if (mDevice == nullptr) {
        return true;
    }
    const auto slot = static_cast<std::size_t>(id);
    mFileNames[slot] = fileName;
    std::string cachePath;
    // A name that cannot be cached leaves cachePath empty. WriteCachedWav refuses an empty path,
    // so such a sound is decoded from its source on each load.
    if (HasCacheableName(fileName)) {
        cachePath = AppDataFolderPath() + "cached\\" + fileName + ".wav";
        // The name "sfx\hit" is looked for as "cached\sfx\hit.wav" in the application-data folder.
        // A copy whose source has changed fails here, and the sources below are tried instead.
        if (LoadWavFile(id, cachePath)) {
            return true;
        }
    }
    if (LoadFromSources(id, fileName, cachePath)) {
        return true;
    }
    // A failed load leaves the slot empty, its name with it.
    mFileNames[slot].clear();
    mDataSizes[slot] = 0;
    return false;
}

bool DSoundManager::LoadFromSources(const std::int32_t id, const std::string& name, const std::string& cachePath) {
    // The first format that loads wins, so a WAV hides an Ogg file of the same name. A WAV is
    // already PCM and gets no cached copy.
    if (LoadWavFile(id, name + ".wav")) {
        return true;
    }
    // Decoded sounds are cached; a failed cache write never fails the load.
    if (mUseFmod && LoadMp3File(id, name + ".mp3")) {
        (void)WriteCachedWav(id, cachePath, name + ".mp3");
        return true;
    }
    if (LoadOggFile(id, name + ".ogg")) {
        (void)WriteCachedWav(id, cachePath, name + ".ogg");
        return true;
    }
    if (LoadAuFile(id, name + ".au")) {
        (void)WriteCachedWav(id, cachePath, name + ".au");
        return true;
    }
    return false;
}

// Reads both ordinary WAV files and the cached copies. The walk ends at the first "data" chunk, so
// the format, the source check and the scramble byte count only if they come before it.
bool DSoundManager::LoadWavFile(const std::int32_t id, const std::string& path) {
    if (!IsSlotId(id) || mDevice == nullptr) {
        return false;
    }
    const PakFilePtr file = OpenSoundFile(path);
    if (file == nullptr) {
        return false;
    }
    std::array<char, 4> tag{};
    std::uint32_t riffSize = 0;
    if (!ReadBytes(file.get(), tag.data(), 4) || std::memcmp(tag.data(), "RIFF", 4) != 0 ||
        !ReadLittle32(file.get(), riffSize) || !ReadBytes(file.get(), tag.data(), 4) ||
        std::memcmp(tag.data(), "WAVE", 4) != 0) {
        return false;
    }
    // Leaves the file at byte 12, just past "WAVE", which is where the walk below takes it to be.
    const std::int64_t length = FileLength(file.get());
    // Used as it stands when no "fmt " chunk precedes the data: mono, 22050 Hz, 16 bits.
    Platform::PcmFormat format{1, 22050, 16};
    // XOR with 0 changes nothing, so a file without an "xor " chunk is loaded as stored.
    std::uint8_t scramble = 0;
    std::int64_t position = 12;
    // Where the file stands, or -1 after a chunk's own reads: a chunk that follows the one before
    // it directly is read on without a seek, so the walk goes over the buffered reads.
    std::int64_t here = position;
    // Sizes are unsigned and never reach past the file's end, and every chunk moves forward.
    for (std::int32_t chunks = 0; position + 8 <= length; ++chunks) {
        std::uint32_t size = 0;
        if (chunks == DSoundManager::kMaxWavChunks ||
            (here != position && PakSeek(file.get(), position, SEEK_SET) != 0) ||
            !ReadBytes(file.get(), tag.data(), 4) || !ReadLittle32(file.get(), size)) {
            return false;
        }
        const std::int64_t start = position + 8;
        here = start;
        // The loop condition guarantees that the 8-byte header fits, so the difference is never
        // negative. Comparing this way also avoids adding an unchecked size to the position.
        if (size > length - start) {
            return false;
        }
        if (std::memcmp(tag.data(), "fmt ", 4) == 0) {
            if (!ReadFormatChunk(file.get(), size, format)) {
                return false;
            }
            // The chunk may be longer than the 16 bytes just read, so the next round has to seek
            // to its end.
            here = -1;
        } else if (std::memcmp(tag.data(), "dep ", 4) == 0) {
            // One changed source fails the whole file before any samples are read, which is how an
            // outdated cached copy is discarded.
            if (!SourceUnchanged(file.get())) {
                return false;
            }
            here = -1;
        } else if (std::memcmp(tag.data(), "xor ", 4) == 0) {
            if (size < 1 || !ReadBytes(file.get(), &scramble, 1)) {
                return false;
            }
            here = -1;
        } else if (std::memcmp(tag.data(), "data", 4) == 0) {
            // The slot's buffer is filled directly from the file and unscrambled in place. A short
            // read makes the filler fail, and the slot keeps its former buffer.
            return FillSlot(id, format, size, [&](const std::span<std::uint8_t> bytes) {
                if (!ReadBytes(file.get(), bytes.data(), bytes.size())) {
                    return false;
                }
                for (std::uint8_t& byte : bytes) {
                    byte ^= scramble;
                }
                return true;
            });
        }
        position = start + size;
        // Nine bytes are one pad byte and the next 8-byte header; with less left no further chunk
        // could follow. For a chunk of size 5 at 36, the data runs from 44 to 49; if a zero stands
        // at 49 and "data" at 50, the position moves on to 50.
        if ((size & 1) != 0 && position + 9 <= length) {
            here = -1;
            if (PadByteAt(file.get(), position)) {
                ++position;
            }
        }
    }
    return false;
}

bool DSoundManager::LoadOggFile(const std::int32_t id, const std::string& path) {
    if (!IsSlotId(id) || mDevice == nullptr) {
        return false;
    }
    // Ownership leaves the smart pointer here because the codec closes the file through OggClose.
    OggPakFile file{OpenSoundFile(path).release()};
    if (file.file == nullptr) {
        return false;
    }
    OggVorbis_File ogg{};
    if (OpenOggWithPakCallbacks(file, ogg) < 0) {
        // A failed open does not call the close callback, so the file is closed by hand.
        PakCloseFile(file.file);
        return false;
    }
    // From here on clearing the stream closes the file.
    const vorbis_info* info = ov_info(&ogg, -1);
    const ogg_int64_t frames = ov_pcm_total(&ogg, -1);
    // ov_pcm_total reports errors as negative values, so the test on frames covers those as well
    // as an empty stream.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || frames <= 0) {
        ov_clear(&ogg);
        return false;
    }
    const auto channels = static_cast<std::uint16_t>(info->channels);
    const Platform::PcmFormat format{channels, static_cast<std::uint32_t>(info->rate), 16};
    // Computed in 64 bits, so that FillSlot sees and refuses an oversized total instead of a
    // wrapped one. One second of stereo at 44100 Hz takes 44100 * 2 * 2 = 176400 bytes.
    const std::uint64_t dataSize = static_cast<std::uint64_t>(frames) * channels * 2;
    const bool loaded = FillSlot(id, format, dataSize, [&](const std::span<std::uint8_t> bytes) {
        std::size_t done = 0;
        // One ov_read returns only part of what was asked for, so the loop continues from the
        // bytes already written.
        while (done < bytes.size()) {
            int link = 0;
            const long got = ov_read(&ogg, reinterpret_cast<char*>(bytes.data() + done),
                                     static_cast<int>(std::min<std::size_t>(bytes.size() - done, INT_MAX)), &link);
            // OV_HOLE reports a gap in the stream, after which decoding can continue. It is
            // negative, so it has to be caught before the test that ends the loop.
            if (got == OV_HOLE) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        // A stream that ends before its announced length is refused, so no unfilled tail gets into
        // the slot.
        return done == bytes.size();
    });
    // Must come after FillSlot, whose filler still decodes from this stream.
    ov_clear(&ogg);
    return loaded;
}

bool DSoundManager::LoadAuFile(const std::int32_t id, const std::string& path) {
    if (!IsSlotId(id) || mDevice == nullptr) {
        return false;
    }
    const PakFilePtr file = OpenSoundFile(path);
    if (file == nullptr) {
        return false;
    }
    std::array<char, 4> magic{};
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t encoding = 0;
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    if (!ReadBytes(file.get(), magic.data(), 4) || std::memcmp(magic.data(), ".snd", 4) != 0 ||
        !ReadBig32(file.get(), offset) || !ReadBig32(file.get(), size) || !ReadBig32(file.get(), encoding) ||
        !ReadBig32(file.get(), rate) || !ReadBig32(file.get(), channels)) {
        return false;
    }
    const std::int64_t length = FileLength(file.get());
    if (encoding != 1 && encoding != 2) {
        return false; // 8-bit mu-law and 8-bit linear only
    }
    // The six header fields take 24 bytes, so the samples cannot start earlier. A larger offset
    // skips whatever stands between header and samples.
    if (offset < 24 || offset > length || channels < 1 || channels > 2 || PakSeek(file.get(), offset, SEEK_SET) != 0) {
        return false;
    }
    // An unknown size (all ones) means "to the end"; no size reaches past it.
    const std::uint64_t available = static_cast<std::uint64_t>(length - offset);
    if (size == 0xFFFFFFFFu) {
        size = static_cast<std::uint32_t>(std::min<std::uint64_t>(available, 0xFFFFFFFEu));
    }
    if (size > available) {
        return false;
    }
    const bool muLaw = encoding == 1;
    // Mu-law bytes expand to 16-bit samples, while linear ones stay at 8 bits.
    const Platform::PcmFormat format{static_cast<std::uint16_t>(channels), rate,
                                     static_cast<std::uint16_t>(muLaw ? 16 : 8)};
    // Allocated only once the size is known to fit in the file, so a false header value cannot ask
    // for more memory than the file's own length.
    std::vector<std::uint8_t> encoded(size);
    if (!ReadBytes(file.get(), encoded.data(), encoded.size())) {
        return false;
    }
    // 8000 encoded bytes become 16000 bytes from mu-law and stay 8000 from linear.
    const std::uint64_t outputSize = std::uint64_t{size} * format.bitsPerSample / 8;
    return FillSlot(id, format, outputSize, [&](const std::span<std::uint8_t> bytes) {
        if (muLaw) {
            for (std::size_t i = 0; i < encoded.size(); ++i) {
                // Made unsigned first, so that the two bytes below are plain halves of the bit
                // pattern, stored low byte first.
                const auto sample = static_cast<std::uint16_t>(MuLawToLinear(encoded[i]));
                bytes[2 * i] = static_cast<std::uint8_t>(sample);
                bytes[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
            }
        } else {
            // The file's 8-bit samples are signed, the buffer's unsigned.
            std::transform(encoded.begin(), encoded.end(), bytes.begin(),
                           [](const std::uint8_t b) { return static_cast<std::uint8_t>(b ^ 0x80); });
        }
        return true;
    });
}

// Decodes the whole file into memory first, because FillSlot needs the exact size before it can
// create the buffer.
bool DSoundManager::LoadMp3File(const std::int32_t id, const std::string& path) {
    if (!mUseFmod || !IsSlotId(id) || mDevice == nullptr) {
        return false;
    }
    std::unique_ptr<PakByteSource> source = PakByteSource::Open(path);
    if (source == nullptr || source->Length() > DSoundManager::kMaxSoundFileBytes) {
        return false;
    }
    std::unique_ptr<Platform::Mp3StreamDecoder> decoder = Platform::Mp3StreamDecoder::Open(std::move(source));
    if (decoder == nullptr) {
        return false;
    }
    const std::uint16_t channels = decoder->Channels();
    std::vector<std::int16_t> samples;
    // Room for 8192 frames a pass, which is 16384 samples in stereo.
    std::vector<std::int16_t> chunk(8192 * channels);
    for (;;) {
        const std::int64_t frames = decoder->DecodeNative(chunk);
        // Zero and negative results end the loop alike, so whatever was decoded up to then is
        // kept.
        if (frames <= 0) {
            break;
        }
        // Copies only the frames this pass produced; the rest of the chunk may still hold samples
        // from the pass before.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
        // Checked on every pass, so memory use stops about one chunk beyond the mixer's limit
        // however long the file decodes.
        if (samples.size() * 2 > Platform::SoundMixer::kMaxBufferBytes) {
            return false;
        }
    }
    const Platform::PcmFormat format{channels, decoder->Rate(), 16};
    return FillSlot(id, format, samples.size() * 2, [&](const std::span<std::uint8_t> bytes) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto sample = static_cast<std::uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<std::uint8_t>(sample);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
        }
        return true;
    });
}

bool DSoundManager::WriteCachedWav(const std::int32_t id, const std::string& cachePath, const std::string& sourcePath) {
    // The samples come from the slot itself, so this works only after a loader has filled it.
    if (cachePath.empty() || !IsSlotId(id) || mBuffers[static_cast<std::size_t>(id)] == nullptr) {
        return false;
    }
    const Platform::SoundBuffer& buffer = *mBuffers[static_cast<std::size_t>(id)];
    const Platform::PcmFormat& format = buffer.Format();
    const std::span<const std::uint8_t> samples = buffer.Samples();
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    const std::string source = sourcePath.substr(0, 0xFFFF);
    const std::uint64_t sourceTime = GetSourceFileTime(source);

    std::vector<std::uint8_t> header;
    WriteTag(header, "RIFF");
    WriteLittle32(header, dataSize + 36);
    WriteTag(header, "WAVE");
    WriteTag(header, "fmt ");
    WriteLittle32(header, 16);
    WriteLittle16(header, 1);
    WriteLittle16(header, format.channels);
    WriteLittle32(header, format.samplesPerSecond);
    WriteLittle32(header, format.BytesPerSecond());
    WriteLittle16(header, format.BlockAlign());
    WriteLittle16(header, format.bitsPerSample);
    // This chunk and "xor " have to precede "data", since LoadWavFile stops reading chunks there.
    WriteTag(header, "dep ");
    // The 10 bytes are the 2-byte name length and the two 4-byte time halves. The source "hit.ogg"
    // gives 7 + 10 = 17, an odd size written without padding; PadByteAt then finds "xor " right at
    // the chunk's end and skips nothing.
    WriteLittle32(header, static_cast<std::uint32_t>(source.size()) + 10);
    WriteLittle16(header, static_cast<std::uint32_t>(source.size()));
    header.insert(header.end(), source.begin(), source.end());
    WriteLittle32(header, static_cast<std::uint32_t>(sourceTime));
    WriteLittle32(header, static_cast<std::uint32_t>(sourceTime >> 32));
    WriteTag(header, "xor ");
    WriteLittle32(header, 1);
    header.push_back(kScrambleByte);
    WriteTag(header, "data");
    WriteLittle32(header, dataSize);

    // The scrambled copy is made aside: a duplicate of the buffer may be playing.
    std::vector<std::uint8_t> scrambled(samples.begin(), samples.end());
    // XOR with the same byte undoes itself: 0x10 is stored as 0xB5, and LoadWavFile turns it back
    // into 0x10.
    for (std::uint8_t& byte : scrambled) {
        byte ^= kScrambleByte;
    }
    // The sound's name may contain folders of its own, and these have to exist below the cache
    // folder before the file can be opened.
    CreateFolderPath(PakRealFileResolver(), PathFolder(cachePath, false));
    // Whole or not at all: a copy cut short (a full disk) would hold the space and be read again.
    Platform::AtomicFileWriter out(PakRealFileResolver().WritePath(cachePath));
    // Commit is reached only after both writes have succeeded; any earlier failure returns false
    // without it.
    return out.Open() && out.Write(header) && out.Write(scrambled) && out.Commit();
}

} // namespace Orvel
