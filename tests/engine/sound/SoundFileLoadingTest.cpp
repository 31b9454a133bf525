/*
 * Loads WAV, AU and Ogg sounds through DSoundManager and checks the slot's format and bytes, or
 * the refusal. A test puts its input into the temporary data folder, calls a loader and then looks
 * at the slot or at the cache folder. LoadSoundIntoSlot takes a name without extension, picks the
 * source itself and may leave a cached WAV behind, while LoadWavFile, LoadAuFile and LoadOggFile
 * take one exact file. ParseCachedWav takes such a cached copy apart and CachedFile builds one by
 * hand, so both must agree on the layout. After a source is removed or re-dated directly,
 * mResolver.Invalidate() comes before the next load.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/files/PakBuilder.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MuLaw.h"
#include "engine/sound/SoundFileTime.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/FileSizeLimit.h"
#include "tests/engine/sound/SoundTestFiles.h"

namespace Orvel::Test {
namespace {

// Tests that need real Ogg data copy this installed sound. Where it is missing they skip
// themselves, or leave out their Ogg part.
const std::string kBellOgg = "/usr/share/sounds/freedesktop/stereo/bell.oga";

// What ParseCachedWav takes out of a cached file. The samples are stored here with the scramble
// already undone, so they compare directly with a slot's bytes.
struct CachedWav {
    std::uint32_t riffSize = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::string source;
    std::uint64_t sourceTime = 0;
    std::uint8_t scramble = 0;
    std::vector<std::uint8_t> data; // unscrambled
};

// Starts at the highest byte and shifts down to the lowest, so the bytes 44 AC 00 00 give 0xAC44 =
// 44100. The result holds 32 bits, so bytes is at most 4; at() throws if the file ends too early.
std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// Reads a cached file by the offsets of its format.
CachedWav ParseCachedWav(const std::vector<std::uint8_t>& b) {
    // The offsets up to 46 are fixed; everything later moves with n, the length of the source
    // path. For "sound/bell.ogg" n is 14, which puts "xor " at 68, "data" at 77 and the first
    // sample at 85. The checks are EXPECTs, so parsing goes on after a mismatch and reports the
    // later ones too.
    CachedWav wav;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    wav.riffSize = Little(b, 4, 4);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little(b, 16, 4), 16u);
    EXPECT_EQ(Little(b, 20, 2), 1u);
    wav.channels = static_cast<std::uint16_t>(Little(b, 22, 2));
    wav.rate = Little(b, 24, 4);
    wav.bits = static_cast<std::uint16_t>(Little(b, 34, 2));
    EXPECT_EQ(Little(b, 32, 2), wav.channels * wav.bits / 8u);
    EXPECT_EQ(Little(b, 28, 4), wav.rate * wav.channels * wav.bits / 8u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "dep ");
    const std::size_t n = Little(b, 44, 2);
    // The chunk holds the 2-byte path length, the path itself and the 8-byte source time, hence n
    // + 10.
    EXPECT_EQ(Little(b, 40, 4), n + 10);
    wav.source.assign(b.begin() + 46, b.begin() + 46 + static_cast<std::ptrdiff_t>(n));
    // The time is stored low half first. The high half is widened to 64 bits before the shift,
    // since shifting a 32-bit value by 32 is undefined.
    wav.sourceTime = Little(b, 46 + n, 4) | std::uint64_t{Little(b, 50 + n, 4)} << 32;
    EXPECT_EQ(
        std::string(b.begin() + 54 + static_cast<std::ptrdiff_t>(n), b.begin() + 58 + static_cast<std::ptrdiff_t>(n)),
        "xor ");
    EXPECT_EQ(Little(b, 58 + n, 4), 1u);
    wav.scramble = b.at(62 + n);
    EXPECT_EQ(
        std::string(b.begin() + 63 + static_cast<std::ptrdiff_t>(n), b.begin() + 67 + static_cast<std::ptrdiff_t>(n)),
        "data");
    const std::uint32_t size = Little(b, 67 + n, 4);
    // The RIFF size counts the plain header and the samples but not the "dep " and "xor " chunks,
    // just as WavFile writes it.
    EXPECT_EQ(wav.riffSize, size + 36);
    // Nothing may follow the samples, so the file's length is fixed by n and the data size.
    EXPECT_EQ(b.size(), 71 + n + size);
    for (std::size_t i = 0; i < size; ++i) {
        wav.data.push_back(static_cast<std::uint8_t>(b.at(71 + n + i) ^ wav.scramble));
    }
    return wav;
}

class SoundFileLoadingTest : public SoundFolderFixture {
protected:
    // Returns a copy, so a test can keep the samples of one load and compare them after later
    // loads. A slot without a buffer gives an empty vector.
    std::vector<std::uint8_t> SlotBytes(std::int32_t id) {
        const Platform::SoundBuffer* buffer = mManager.SlotBuffer(id);
        if (buffer == nullptr) {
            return {};
        }
        return {buffer->Samples().begin(), buffer->Samples().end()};
    }

    // Copies the installed sound to sound/bell.ogg in the data folder, so tests can resize,
    // re-date or remove it without touching the original. False means there is nothing to copy.
    bool HaveBell() {
        if (!std::filesystem::exists(kBellOgg)) {
            return false;
        }
        Write("sound/bell.ogg", Read(kBellOgg));
        return true;
    }

    // The window is declared before the manager that gets its address, so it is built first and
    // destroyed last. The base fixture has by then already made the device and published the
    // archive interface.
    Platform::HeadlessWindow mWindow;
    DSoundManager mManager{&mWindow, false, mDevice};
};

// All three sources exist at first and are removed one by one, so the format found in the slot
// tells which was chosen: WAV, then Ogg, then AU.
TEST_F(SoundFileLoadingTest, ExtensionsAreTriedInOrder) {
    const auto wav = WavFile(1, 11025, 8, {1, 2, 3, 4});
    const auto au = AuFile(1, 8000, 1, {0x80, 0x00}, 2);
    if (!HaveBell()) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    Write("sound/bell.wav", wav);
    Write("sound/bell.au", au);
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "sound/bell"));
    EXPECT_EQ(mManager.SlotBuffer(0)->Format(), (Platform::PcmFormat{1, 11025, 8}));
    EXPECT_FALSE(std::filesystem::exists(CachePath("sound/bell"))); // a WAV is never cached

    std::filesystem::remove(mFolder.Path() / "sound/bell.wav");
    // The removal went past Write, so the resolver has to be told that the folder changed.
    mResolver.Invalidate();
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "sound/bell"));
    EXPECT_EQ(mManager.SlotBuffer(0)->Format(), (Platform::PcmFormat{2, 44100, 16}));
    EXPECT_TRUE(std::filesystem::exists(CachePath("sound/bell")));

    std::filesystem::remove(mFolder.Path() / "sound/bell.ogg");
    // The cached copy goes together with its Ogg source, so the next result can come only from the
    // AU file.
    std::filesystem::remove(CachePath("sound/bell"));
    mResolver.Invalidate();
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "sound/bell"));
    EXPECT_EQ(mManager.SlotBuffer(0)->Format(), (Platform::PcmFormat{1, 8000, 16}));
    // The AU file holds two mu-law codes, and each becomes one 16-bit sample: 2 * 2 = 4 bytes.
    EXPECT_EQ(mManager.SlotDataSize(0), 4);

    std::filesystem::remove(mFolder.Path() / "sound/bell.au");
    std::filesystem::remove(CachePath("sound/bell"));
    mResolver.Invalidate();
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "sound/bell"));
    // Slot 0 was filled by the load before; the failed one leaves it empty instead of keeping the
    // old sound.
    EXPECT_EQ(mManager.CountLoadedSounds(), 0);
}

TEST_F(SoundFileLoadingTest, CachedWavIsWrittenInItsFormatAndReadBack) {
    if (!HaveBell()) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(5, "sound/bell"));
    // No cached copy exists yet, so these samples come straight from the Ogg decoder and serve as
    // the reference for the cached data.
    const std::vector<std::uint8_t> decoded = SlotBytes(5);
    const CachedWav cached = ParseCachedWav(Read(CachePath("sound/bell")));
    EXPECT_EQ(cached.channels, 2);
    EXPECT_EQ(cached.rate, 44100u);
    EXPECT_EQ(cached.bits, 16);
    EXPECT_EQ(cached.source, "sound/bell.ogg");
    EXPECT_NE(cached.sourceTime, 0u);
    EXPECT_EQ(cached.sourceTime, GetSourceFileTime("sound/bell.ogg"));
    EXPECT_NE(cached.scramble, 0);
    EXPECT_EQ(cached.data, decoded);

    // The next load reads the cache: a byte changed in it shows in the slot.
    std::vector<std::uint8_t> file = Read(CachePath("sound/bell"));
    // XOR works on each bit alone, so flipping the lowest bit of the scrambled byte flips the same
    // bit of the sample: (d ^ s ^ 1) ^ s = d ^ 1. The stored source time is untouched, so the copy
    // still counts as current.
    file.back() ^= 0x01;
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the second manager reads it.
    std::ofstream(CachePath("sound/bell"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    DSoundManager second(&mWindow, false, mDevice);
    ASSERT_TRUE(second.LoadSoundIntoSlot(0, "sound/bell"));
    const auto samples = second.SlotBuffer(0)->Samples();
    EXPECT_EQ(samples.back(), decoded.back() ^ 0x01);
}

// A cache copy that cannot be written whole (a full disk, here a file size limit) is not left
// cut short in the cache, where it would hold the space; the sound still plays.
TEST_F(SoundFileLoadingTest, ACacheWriteCutShortLeavesNoFile) {
    if (!HaveBell()) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    {
        // The limit lasts only for this block; the checks below run after it is lifted.
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(mManager.LoadSoundIntoSlot(5, "sound/bell"));
    }
    // The samples alone exceed the limit, so writing the cached copy was bound to fail.
    EXPECT_GT(mManager.SlotDataSize(5), 16 * 1024);
    EXPECT_FALSE(std::filesystem::exists(CachePath("sound/bell")));
    // An empty folder also rules out a partial file left under some other name.
    EXPECT_TRUE(std::filesystem::is_empty(CachePath("sound/bell").parent_path()));
}

TEST_F(SoundFileLoadingTest, ChangedSourceMakesTheCacheStaleAndItIsWrittenAgain) {
    if (!HaveBell()) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(5, "sound/bell"));
    const std::uint64_t before = ParseCachedWav(Read(CachePath("sound/bell"))).sourceTime;
    // Moves the time forward by hand, which avoids waiting and makes the expected difference
    // exact.
    std::filesystem::last_write_time(mFolder.Path() / "sound/bell.ogg",
                                     std::filesystem::last_write_time(mFolder.Path() / "sound/bell.ogg") +
                                         std::chrono::seconds(10));
    mResolver.Invalidate();
    // Loading the cached file by its own path shows the staleness check alone: the stored time no
    // longer matches the source, and LoadWavFile does not fall back to the Ogg file.
    EXPECT_FALSE(mManager.LoadWavFile(1, CachePath("sound/bell").string()));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(5, "sound/bell"));
    const std::uint64_t after = ParseCachedWav(Read(CachePath("sound/bell"))).sourceTime;
    // Source times count in steps of 100 ns, 10,000,000 to the second, so ten seconds are
    // 100,000,000 steps.
    EXPECT_EQ(after - before, 10u * 10000000u);
    EXPECT_TRUE(mManager.LoadWavFile(1, CachePath("sound/bell").string()));
}

TEST_F(SoundFileLoadingTest, SourceOnlyInTheArchiveKeepsTimeZero) {
    // HaveBell is not used here because it would put a loose copy into the data folder; the sound
    // must exist in the archive alone.
    if (!std::filesystem::exists(kBellOgg)) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    PakBuilder builder;
    const auto bell = Read(kBellOgg);
    // The last argument is not zero, so the 0 expected in the cached file cannot simply be these
    // values passed on.
    ASSERT_TRUE(builder.AddFile("sound/packed.ogg", bell, {0x12345678u, 0x01D00000u}));
    ASSERT_TRUE(builder.Write(mFolder.Path() / "main.pak"));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(2, "sound/packed"));
    EXPECT_EQ(ParseCachedWav(Read(CachePath("sound/packed"))).sourceTime, 0u);
    // The copy with time 0 is still accepted while the source is found only in the archive.
    EXPECT_TRUE(mManager.LoadWavFile(1, CachePath("sound/packed").string()));
}

// A cached file as another writer may have made it: any scramble byte, a source path of any
// length, chunks without pad bytes.
std::vector<std::uint8_t> CachedFile(const std::string& source, std::uint64_t time, std::uint8_t scramble,
                                     const std::vector<std::uint8_t>& pcm) {
    // Builds the "dep " and "xor " chunks that WavFile then places between "fmt " and "data",
    // which gives the layout ParseCachedWav reads.
    std::vector<std::uint8_t> dep;
    PutText(dep, "dep ");
    PutLittle(dep, static_cast<std::uint32_t>(source.size() + 10), 4);
    PutLittle(dep, static_cast<std::uint32_t>(source.size()), 2);
    PutText(dep, source);
    PutLittle(dep, static_cast<std::uint32_t>(time), 4);
    PutLittle(dep, static_cast<std::uint32_t>(time >> 32), 4);
    PutText(dep, "xor ");
    PutLittle(dep, 1, 4);
    dep.push_back(scramble);
    // Scrambles a copy, so the caller's pcm stays plain and can be compared with the slot after
    // loading.
    std::vector<std::uint8_t> scrambled = pcm;
    for (auto& byte : scrambled) {
        byte ^= scramble;
    }
    return WavFile(1, 22050, 16, scrambled, dep);
}

TEST_F(SoundFileLoadingTest, DepChunksOfOddSizeAndOverlongPaths) {
    const std::vector<std::uint8_t> pcm{1, 2, 3, 4, 5, 6};
    // The content does not matter, since the samples come from the WAV; the file only has to exist
    // and have a time.
    Write("src/a.ogg", {0});
    const std::uint64_t time = GetSourceFileTime("src/a.ogg");
    ASSERT_NE(time, 0u);
    // "src/a.ogg" is 9 bytes: the chunk size 19 is odd and no pad follows.
    Write("c1.wav", CachedFile("src/a.ogg", time, 0x3C, pcm));
    ASSERT_TRUE(mManager.LoadWavFile(0, "c1.wav"));
    EXPECT_EQ(SlotBytes(0), pcm);

    const std::string longName = "src/" + std::string(296, 'x');
    Write(longName, {0});
    Write("c2.wav", CachedFile(longName, GetSourceFileTime(longName), 0x3C, pcm));
    EXPECT_FALSE(mManager.LoadWavFile(0, "c2.wav"));
}

TEST_F(SoundFileLoadingTest, NonPcmWavGoesOnToTheNextFormat) {
    // Tag 3 marks float samples, which the WAV loader refuses. The refusal must not end the
    // search, so the slot ends up with the 8-bit AU sound.
    Write("s/x.wav", WavFile(1, 44100, 32, std::vector<std::uint8_t>(8, 0), {}, 3));
    Write("s/x.au", AuFile(2, 8000, 1, {0x00, 0x7F, 1, 2}, 4));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "s/x"));
    EXPECT_EQ(mManager.SlotBuffer(0)->Format(), (Platform::PcmFormat{1, 8000, 8}));
}

TEST_F(SoundFileLoadingTest, AbsoluteNamesAreNotCached) {
    Write("abs/y.au", AuFile(1, 8000, 1, {0x00, 0x7F}, 2));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, (mFolder.Path() / "abs/y").string()));
    // An AU sound loaded by a relative name does get a cached copy; for this absolute one not even
    // the application-data folder is made.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "appdata"));
}

TEST_F(SoundFileLoadingTest, AuSamplesConvert) {
    // 8-bit linear AU samples are signed; the buffer's are unsigned.
    Write("a8.au", AuFile(2, 8000, 1, {0x00, 0x7F, 0x80, 0xFF}, 4));
    ASSERT_TRUE(mManager.LoadAuFile(0, "a8.au"));
    // Going from signed to unsigned adds 128, which flips the top bit: 0x00 becomes 0x80 and 0x80
    // becomes 0x00.
    EXPECT_EQ(SlotBytes(0), (std::vector<std::uint8_t>{0x80, 0xFF, 0x00, 0x7F}));

    struct Case {
        std::uint8_t code;
        std::int16_t sample;
    };
    // A mu-law code is stored inverted. 0x7E inverts to 0x81: sign set, exponent 0, mantissa 1, so
    // the size is (1 * 8 + 132) - 132 = 8 and the sample -8. Codes that differ only in the top bit
    // give the same size with the other sign.
    const Case cases[] = {{0x00, -32124}, {0x80, 32124},  {0x7F, 0},     {0xFF, 0},    {0x7E, -8},
                          {0xFE, 8},      {0x0F, -16764}, {0x8F, 16764}, {0x70, -120}, {0x01, -31100}};
    std::vector<std::uint8_t> codes;
    for (const Case& c : cases) {
        EXPECT_EQ(MuLawToLinear(c.code), c.sample) << int{c.code};
        codes.push_back(c.code);
    }
    Write("mu.au", AuFile(1, 8000, 1, codes, static_cast<std::uint32_t>(codes.size())));
    ASSERT_TRUE(mManager.LoadAuFile(0, "mu.au"));
    const auto bytes = SlotBytes(0);
    ASSERT_EQ(bytes.size(), codes.size() * 2);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Samples lie low byte first. The cast brings the sign back: F8 FF joins to 0xFFF8, which
        // is -8.
        EXPECT_EQ(static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8), cases[i].sample);
    }
}

TEST_F(SoundFileLoadingTest, DamagedFilesFailWithoutHangingOrHugeAllocations) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> hugeChunk = WavFile(1, 22050, 16, {1, 2});
    // With no extra chunks, "data" starts at 36 and its size field fills bytes 40 to 43.
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xFF; // data size 4 GiB
    std::vector<std::uint8_t> zeroChunks;
    PutText(zeroChunks, "RIFF");
    PutLittle(zeroChunks, 0, 4);
    PutText(zeroChunks, "WAVE");
    // Each chunk is a bare 8-byte header. A walk that advanced by the chunk size alone would stay
    // on the first one forever.
    for (int i = 0; i < 100; ++i) {
        PutText(zeroChunks, "junk");
        PutLittle(zeroChunks, 0, 4);
    }
    std::vector<std::uint8_t> shortFmt = WavFile(1, 22050, 16, {1, 2});
    // Byte 16 is the low byte of the "fmt " size, which now claims 8 of the 16 bytes needed.
    shortFmt[16] = 8;
    const Case cases[] = {
        {"huge.wav", hugeChunk},
        {"zero.wav", zeroChunks},
        {"short.wav", shortFmt},
        {"empty.wav", {}},
        {"riff.wav", {'R', 'I', 'F', 'F'}},
        {"hugeau.au", AuFile(1, 8000, 1, {1, 2, 3}, 0xFFFFFFF0u)},
        {"offset.au",
         [] {
             auto au = AuFile(1, 8000, 1, {1, 2, 3}, 3);
             // Bytes 4 to 7 hold the data offset, high byte first, so 24 becomes 0x7F000018, far
             // past the end of the file.
             au[4] = 0x7F;
             return au;
         }()},
        {"enc3.au", AuFile(3, 8000, 1, {1, 2, 3, 4}, 4)},
        {"chan.au", AuFile(1, 8000, 7, {1, 2, 3, 4}, 4)},
        {"junk.ogg", std::vector<std::uint8_t>(5000, 0x4F)},
        {"zerodata.wav", WavFile(1, 22050, 16, {})},
    };
    // Every file goes through all three loaders whatever its extension, so each loader also meets
    // data of the other formats.
    for (const Case& c : cases) {
        Write(c.name, c.bytes);
        EXPECT_FALSE(mManager.LoadWavFile(0, c.name)) << c.name;
        EXPECT_FALSE(mManager.LoadAuFile(0, c.name)) << c.name;
        EXPECT_FALSE(mManager.LoadOggFile(0, c.name)) << c.name;
    }
    // An AU size of all ones means "to the end of the file".
    Write("open.au", AuFile(2, 8000, 1, {1, 2, 3, 4, 5}, 0xFFFFFFFFu));
    ASSERT_TRUE(mManager.LoadAuFile(0, "open.au"));
    EXPECT_EQ(mManager.SlotDataSize(0), 5);
}

// A sound file beyond the largest buffer it could fill is refused before anything decodes it,
// whatever its start holds; an Ogg file grown past 2 GiB once hung the loader.
TEST_F(SoundFileLoadingTest, FilesBeyondASaneSizeAreRefused) {
    constexpr auto kMax = static_cast<std::uintmax_t>(DSoundManager::kMaxSoundFileBytes);
    const std::filesystem::path wav = Write("big.wav", WavFile(1, 22050, 16, {1, 2, 3, 4}));
    // Growing the file only adds zeros after the "data" chunk, so the sound stays valid and the
    // size alone decides between this load and the next.
    std::filesystem::resize_file(wav, kMax);
    EXPECT_TRUE(mManager.LoadWavFile(0, "big.wav"));
    std::filesystem::resize_file(wav, kMax + 1);
    EXPECT_FALSE(mManager.LoadWavFile(0, "big.wav"));
    const std::filesystem::path au = Write("big.au", AuFile(1, 8000, 1, {1, 2}, 2));
    std::filesystem::resize_file(au, kMax + 1);
    EXPECT_FALSE(mManager.LoadAuFile(0, "big.au"));
    if (HaveBell()) {
        // 5 << 30 does not fit an int, hence the wide type. Cut to 32 bits, 5 GiB would look like
        // 1 GiB.
        std::filesystem::resize_file(mFolder.Path() / "sound/bell.ogg", std::uintmax_t{5} << 30);
        EXPECT_FALSE(mManager.LoadOggFile(0, "sound/bell.ogg"));
    }
}

// The effects' opener has the music's read budget: a stream with a long tail without pages
// (within the size limit) is refused instead of read over and over from its end.
TEST_F(SoundFileLoadingTest, AnOggTailWithoutPagesIsRefused) {
    if (!HaveBell()) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    // The unchanged file must load first; only then can the later refusal be put down to the tail.
    ASSERT_TRUE(mManager.LoadOggFile(0, "sound/bell.ogg"));
    // Adds 4 MiB of zeros, in which no Ogg page can start.
    std::filesystem::resize_file(mFolder.Path() / "sound/bell.ogg",
                                 std::filesystem::file_size(mFolder.Path() / "sound/bell.ogg") + (4u << 20));
    EXPECT_FALSE(mManager.LoadOggFile(0, "sound/bell.ogg"));
}

// The walk through a WAV file's chunks is bounded: two million empty ones once took seconds.
TEST_F(SoundFileLoadingTest, TheChunkWalkEndsAfterItsLimit) {
    // The first count plus "fmt " and "data" makes exactly kMaxWavChunks and loads; the second
    // puts "data" one chunk past the limit and fails.
    for (const std::int32_t emptyChunks : {DSoundManager::kMaxWavChunks - 2, DSoundManager::kMaxWavChunks - 1}) {
        std::vector<std::uint8_t> extra;
        for (std::int32_t i = 0; i < emptyChunks; ++i) {
            PutText(extra, "junk");
            PutLittle(extra, 0, 4);
        }
        Write("many.wav", WavFile(1, 22050, 16, {5, 6, 7, 8}, extra));
        // "fmt ", the empty chunks and "data".
        EXPECT_EQ(mManager.LoadWavFile(0, "many.wav"), emptyChunks + 2 <= DSoundManager::kMaxWavChunks) << emptyChunks;
    }
}

// A cached copy never lands outside the cache folder: a name with a ".." step gets none, and
// nothing is made for a sound that does not load.
TEST_F(SoundFileLoadingTest, NamesThatClimbGetNoCacheAndMissingSoundsMakeNoFolders) {
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "sound/none"));
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "appdata"));
    Write("xyz.au", AuFile(1, 8000, 1, {0x00, 0x7F}, 2));
    // Creates the sound folder that the names below step into and out of again.
    Write("sound/y.au", AuFile(1, 8000, 1, {0x00, 0x7F}, 2));
    for (const char* name : {"sound/../xyz", "sound\\..\\xyz"}) {
        ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, name)) << name;
        EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "appdata")) << name;
    }
    // The same file under its plain name does get a copy, so it was the ".." step that kept it out
    // of the cache above.
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "xyz"));
    EXPECT_TRUE(std::filesystem::exists(CachePath("xyz")));
}

TEST_F(SoundFileLoadingTest, PaddedChunksOfCommonWritersAreSkipped) {
    std::vector<std::uint8_t> list;
    PutText(list, "LIST");
    // The size 5 leaves out the pad byte, so "data" starts 14 bytes after "LIST", not 13. The odd
    // "dep " chunk of CachedFile has no such byte, and the loader has to cope with both.
    PutLittle(list, 5, 4);
    PutText(list, "INFOx");
    list.push_back(0); // the pad byte
    Write("padded.wav", WavFile(1, 22050, 16, {9, 8, 7, 6}, list));
    ASSERT_TRUE(mManager.LoadWavFile(0, "padded.wav"));
    EXPECT_EQ(SlotBytes(0), (std::vector<std::uint8_t>{9, 8, 7, 6}));
}

} // namespace
} // namespace Orvel::Test
