/*
 * Builds WAV and AU files in memory and gives sound tests a temporary data folder to load them
 * from. PutLittle, PutBig and PutText append raw fields, and WavFile and AuFile put them together
 * without checking them, so tests can also describe damaged files. SoundFolderFixture publishes
 * its own archive interface while a test runs and puts the previous one back afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/common/AppDataFolder.h"
#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"
#include "platform/audio/AudioDevice.h"
#include "support/TempFolder.h"

namespace Orvel::Test {

// Appends the lowest bytes first, so 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. Higher bits
// that do not fit are dropped; bytes is at most 4.
inline void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// A PCM WAV file; chunks given as extra go between "fmt " and "data".
inline std::vector<std::uint8_t> WavFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                         const std::vector<std::uint8_t>& pcm,
                                         const std::vector<std::uint8_t>& extra = {}, std::uint16_t formatTag = 1) {
    std::vector<std::uint8_t> out;
    PutText(out, "RIFF");
    // 36 is "WAVE" (4), the "fmt " chunk (24) and the "data" header (8). The extra chunks are not
    // counted.
    PutLittle(out, static_cast<std::uint32_t>(pcm.size() + 36), 4);
    PutText(out, "WAVEfmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, formatTag, 2);
    PutLittle(out, channels, 2);
    PutLittle(out, rate, 4);
    // Bytes per second: 44100 * 1 * 16 / 8 = 88200 for 16-bit mono at 44.1 kHz.
    PutLittle(out, rate * channels * bits / 8, 4);
    PutLittle(out, channels * bits / 8u, 2);
    PutLittle(out, bits, 2);
    out.insert(out.end(), extra.begin(), extra.end());
    PutText(out, "data");
    PutLittle(out, static_cast<std::uint32_t>(pcm.size()), 4);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// An AU file: header of 24 bytes, then the encoded bytes.
inline std::vector<std::uint8_t> AuFile(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels,
                                        const std::vector<std::uint8_t>& data, std::uint32_t size) {
    std::vector<std::uint8_t> out;
    PutText(out, ".snd");
    PutBig(out, 24);
    // The size is written as given, whatever data holds, so a test can claim more bytes than
    // follow.
    PutBig(out, size);
    PutBig(out, encoding);
    PutBig(out, rate);
    PutBig(out, channels);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A temporary data folder that the archive functions read from (relative names resolve in it)
// and that holds the application-data folder ("appdata").
class SoundFolderFixture : public ::testing::Test {
protected:
    SoundFolderFixture() {
        mPak.SetResolver(&mResolver);
        mPrevious = PublishPakInterface(&mPak);
        StoreAppDataFolder((mFolder.Path() / "appdata").string());
    }
    // Derived members such as a manager are already gone here, while mPak still exists, so the
    // published pointer is replaced before its object dies.
    ~SoundFolderFixture() override {
        PublishPakInterface(mPrevious);
        StoreAppDataFolder("");
    }

    std::filesystem::path Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = mFolder.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Makes the resolver notice the new file before the next load.
        mResolver.Invalidate();
        return path;
    }

    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Where the cache of a relative sound name goes.
    std::filesystem::path CachePath(const std::string& name) const {
        return mFolder.Path() / "appdata" / "cached" / (name + ".wav");
    }

    std::shared_ptr<Platform::AudioDevice> mDevice = Platform::AudioDevice::CreateOffline();
    // mResolver is built from this folder's path, so the folder has to be declared first.
    TempFolder mFolder;
    Platform::PathResolver mResolver{mFolder.Path()};
    PakInterface mPak;
    PakInterfaceBase* mPrevious = nullptr;
};

// A real sound file installed by a Debian package, or empty when the package is missing.
inline std::string InstalledFile(const std::string& path) {
    return std::filesystem::exists(path) ? path : "";
}

} // namespace Orvel::Test
