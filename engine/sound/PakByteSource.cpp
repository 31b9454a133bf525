/*
 * Adapts an open archive-layer file to the byte source interface by forwarding each call to the
 * Pak functions on one owned handle, whose position all the methods share.
 */
#include "engine/sound/PakByteSource.h"

namespace Orvel {

std::unique_ptr<PakByteSource> PakByteSource::Open(const std::string& path) {
    PakFilePtr file(PakOpenFile(path, "rb"));
    if (file == nullptr) {
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<PakByteSource>(new PakByteSource(std::move(file)));
}

std::size_t PakByteSource::Read(const std::span<std::uint8_t> bytes) {
    return bytes.empty() ? 0 : PakRead(bytes.data(), 1, bytes.size(), mFile.get());
}

bool PakByteSource::Seek(const std::int64_t offset, const int origin) {
    return PakSeek(mFile.get(), offset, origin) == 0;
}

std::int64_t PakByteSource::Tell() {
    return PakTell(mFile.get());
}

std::int64_t PakByteSource::Length() {
    // Measured by seeking to the end, so the old position is noted first and restored afterwards
    // for the next Read.
    const std::int64_t here = PakTell(mFile.get());
    if (PakSeek(mFile.get(), 0, SEEK_END) != 0) {
        return -1;
    }
    const std::int64_t length = PakTell(mFile.get());
    (void)PakSeek(mFile.get(), here, SEEK_SET);
    return length;
}

} // namespace Orvel
