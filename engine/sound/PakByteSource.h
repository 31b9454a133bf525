#pragma once

#include <string>

#include "engine/files/PakInterface.h"
#include "platform/audio/ByteSource.h"

namespace Orvel {

// A file opened through the archive functions (an archive entry first, else the real file),
// for the platform's decoders.
class PakByteSource final : public Platform::ByteSource {
public:
    // Null when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<PakByteSource> Open(const std::string& path);

    std::size_t Read(std::span<std::uint8_t> bytes) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override;
    std::int64_t Length() override;

private:
    explicit PakByteSource(PakFilePtr file) : mFile(std::move(file)) {}

    PakFilePtr mFile;
};

} // namespace Orvel
