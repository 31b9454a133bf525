/*
 * Turns a demo between its bytes and the fields of a DemoFile, and moves those bytes to and from
 * disk. Load reads the file in chunks and hands the whole to Parse, which checks each part before
 * taking the next; Save writes what Serialize builds, in the same field order. Both sides must
 * change together, since the format has no field names or tags. Failures come back as false with a
 * text for the user, and CanWrite tries the path without keeping a new file.
 */
#include "engine/app/DemoFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/common/Buffer.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

namespace Orvel {

namespace {

constexpr const char* kInvalidText = "Invalid demo file.";

// A first recording goes into a data folder that may not exist yet.
bool MakeParentFolder(const std::string& path, std::string& errorText) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string why;
    // A bare file name has no parent folder, so there is nothing to make.
    if (folder.empty() || Platform::UserFolders().MakeFolder(folder, &why))
        return true;
    errorText = "The demo cannot be saved to " + path + ": " + why;
    return Platform::Diagnostics::Fail("make the folder " + folder.string(), why);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads little-endian fields from the front of the bytes; reads past the end give 0.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}

    std::uint32_t Int32() { return static_cast<std::uint32_t>(Take(4)); }
    std::uint32_t Int16() { return static_cast<std::uint32_t>(Take(2)); }
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        const std::size_t start = std::min(mPos, mBytes.size());
        const std::size_t taken = std::min(count, mBytes.size() - start);
        // Moves on by the count asked for, not the count taken, so an overrun stays visible:
        // asking for 10 bytes with 4 left returns 4 and makes Remaining() -6.
        mPos += count;
        return mBytes.subspan(start, taken);
    }
    // Negative once a read ran past the end.
    std::int64_t Remaining() const {
        return static_cast<std::int64_t>(mBytes.size()) - static_cast<std::int64_t>(mPos);
    }

private:
    std::uint64_t Take(std::size_t count) {
        std::uint64_t value = 0;
        // The position advances past the end too, which lets the caller read several fields and
        // check Remaining() once afterwards.
        for (std::size_t i = 0; i < count; ++i, ++mPos) {
            if (mPos < mBytes.size())
                value |= static_cast<std::uint64_t>(mBytes[mPos]) << (8 * i);
        }
        return value;
    }

    std::span<const std::uint8_t> mBytes;
    std::size_t mPos = 0;
};

void PutLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

bool DemoFile::Parse(std::span<const std::uint8_t> bytes, const std::string& expectedVersion, std::string& errorText) {
    FieldReader reader(bytes);
    if (reader.Int32() != kMagic || reader.Remaining() < 0) {
        errorText = kInvalidText;
        return false;
    }
    // Members are filled as the fields are read, so a false return from here on leaves this object
    // partly overwritten.
    version = static_cast<std::int32_t>(reader.Int32());
    seed = reader.Int32();
    const std::uint32_t versionLength = reader.Int16();
    const std::span<const std::uint8_t> versionBytes =
        reader.Bytes(std::min<std::size_t>(versionLength, kMaxVersionRead));
    // A file cut inside its header carries no version to compare.
    if (reader.Remaining() < 0) {
        errorText = kInvalidText;
        return false;
    }
    productVersion.assign(versionBytes.begin(), versionBytes.end());
    if (productVersion != expectedVersion) {
        errorText = "This demo file appears to be for '" + productVersion + "'";
        return false;
    }
    // Taken after the product version and then lowered by hand with each further field; it must
    // match what the reader has left, as it sets the size of the event stream below.
    std::int64_t remaining = reader.Remaining();
    markers.clear();
    if (version >= 2) {
        const std::uint32_t markerLength = reader.Int32();
        remaining -= 4;
        // Compared in 64 bits, so a length above the signed 32-bit range is not taken for a
        // negative one. A block that would use up all the remaining bytes is refused as well,
        // because the demo length and the events must follow it.
        if (static_cast<std::int64_t>(markerLength) >= remaining || !ParseMarkers(reader.Bytes(markerLength))) {
            errorText = kInvalidText;
            return false;
        }
        remaining -= markerLength;
    }
    demoLength = static_cast<std::int32_t>(reader.Int32());
    remaining -= 4;
    // At least one byte of events is required: a file that ends right after the demo length is
    // invalid.
    if (remaining <= 0) {
        errorText = kInvalidText;
        return false;
    }
    const std::span<const std::uint8_t> events = reader.Bytes(static_cast<std::size_t>(remaining));
    stream.assign(events.begin(), events.end());
    return true;
}

bool DemoFile::ParseMarkers(std::span<const std::uint8_t> block) {
    Buffer buffer;
    buffer.PutBytes(block);
    buffer.RewindRead();
    const std::int32_t count = buffer.GetInt32();
    // The count comes from the file, so the end of the data stops the loop too. A count of 3 over
    // data for two markers leaves the loop early and gives false.
    while (static_cast<std::int32_t>(markers.size()) < count && !buffer.IsReadDone()) {
        DemoMarker marker;
        marker.name = buffer.GetString();
        marker.updateCount = buffer.GetInt32();
        markers.push_back(std::move(marker));
    }
    return static_cast<std::int32_t>(markers.size()) >= count;
}

std::vector<std::uint8_t> DemoFile::Serialize() const {
    std::vector<std::uint8_t> out;
    PutLittle32(out, kMagic);
    PutLittle32(out, static_cast<std::uint32_t>(version));
    PutLittle32(out, seed);
    // The length field has 16 bits, so a longer text is cut to 65535 bytes. The low byte goes
    // first: 300 is stored as 0x2C, 0x01.
    const std::size_t versionLength = std::min<std::size_t>(productVersion.size(), 0xFFFF);
    out.push_back(static_cast<std::uint8_t>(versionLength));
    out.push_back(static_cast<std::uint8_t>(versionLength >> 8));
    out.insert(out.end(), productVersion.begin(), productVersion.begin() + static_cast<std::ptrdiff_t>(versionLength));
    // Parse makes the same test: a version 1 file goes straight from the product version to the
    // demo length.
    if (version >= 2) {
        Buffer block;
        block.PutInt32(static_cast<std::int32_t>(markers.size()));
        for (const DemoMarker& marker : markers) {
            block.PutString(marker.name);
            block.PutInt32(marker.updateCount);
        }
        PutLittle32(out, static_cast<std::uint32_t>(block.DataSizeBytes()));
        if (block.DataStart() != nullptr)
            out.insert(out.end(), block.DataStart(), block.DataStart() + block.DataSizeBytes());
    }
    PutLittle32(out, static_cast<std::uint32_t>(demoLength));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

bool DemoFile::Load(const std::string& path, const std::string& expectedVersion, std::string& errorText) {
    const FilePtr file(Platform::OpenRegularStream(path, "rb"));
    if (!file) {
        // Depends on the errno of the failed open, so no call that could change it may come
        // between.
        errorText = errno == ENOENT ? "Demo file not found: " + path : "Demo file is not a readable file: " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> chunk(65536);
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        // Checked before the chunk is added, so the collected bytes stay within the limit even
        // when the file is far larger.
        if (bytes.size() + got > kMaxFileBytes) {
            errorText = kInvalidText;
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return Parse(bytes, expectedVersion, errorText);
}

bool DemoFile::Save(const std::string& path, std::string& errorText) const {
    if (!MakeParentFolder(path, errorText))
        return false;
    // A kill during the save leaves the previous recording whole: the bytes replace it only once
    // they are all on disk. The writer logs why it failed.
    Platform::AtomicFileWriter out{std::filesystem::path(path)};
    // Each step runs only if the one before it succeeded, so a failed write is not committed.
    if (!out.Open() || !out.Write(Serialize()) || !out.Commit()) {
        errorText = "The demo could not be saved to " + path + ".";
        return false;
    }
    return true;
}

bool DemoFile::CanWrite(const std::string& path, std::string& errorText) {
    std::error_code existsError;
    // Asked before the open below, which creates a missing file and would make the answer true in
    // every case.
    const bool existed = std::filesystem::exists(path, existsError);
    if (!MakeParentFolder(path, errorText))
        return false;
    // Appending creates a missing file and leaves an existing one as it is.
    const FilePtr file(Platform::OpenRegularStream(path, "ab"));
    if (!file) {
        const std::string why = errno == EINVAL ? "it is not a file" : std::strerror(errno);
        errorText = "The demo cannot be saved to " + path + ": " + why;
        return Platform::Diagnostics::Fail("fopen " + path, why);
    }
    // Only a file that was not there before is removed again; an existing recording stays.
    if (!existed) {
        std::error_code removeError;
        std::filesystem::remove(path, removeError);
    }
    return true;
}

} // namespace Orvel
