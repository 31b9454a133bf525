#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace Orvel::Platform {

// A whole file mapped read-only. Bytes leave the mapping only through Copy: a file cut short
// by another process while mapped turns its lost pages into bus errors, and Copy catches the
// one it causes and reports false instead of letting it end the process.
class MappedFile {
public:
    // Maps the open file (the file may be closed afterwards); null, with the reason in the
    // diagnostics channel, when it cannot be sized or mapped.
    static std::unique_ptr<MappedFile> Map(std::FILE* file, const char* what);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The size when mapped.
    std::size_t Size() const { return mSize; }

    // Copies out.size() bytes from offset, each XOR mask (0 copies them as they are). False
    // when the range lies outside the mapping or the file no longer holds it.
    [[nodiscard]] bool Copy(std::size_t offset, std::span<std::uint8_t> out, std::uint8_t mask = 0) const;

    // Asks the system to start reading a range ahead of the copies that will need it.
    void WillNeed(std::size_t offset, std::size_t count) const;

    // Called first by any other bus-error handler of the process: when the fault came from a
    // Copy on this thread, that Copy returns false and this call does not return.
    static void ResumeFaultedCopy();

private:
    static constexpr std::size_t kPopulateBytes = std::size_t{64} << 10;

    MappedFile(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}
    void Advise(std::size_t offset, std::size_t count, int advice) const;

    const std::uint8_t* mBytes = nullptr;
    std::size_t mSize = 0;
};

} // namespace Orvel::Platform
