/*
 * Wraps C file streams for reading and writing loose files. OpenFileMode yields a handle that
 * closes itself, while CloseFile is the explicit way to close when a failed write must be noticed.
 * LoadFileData joins the pieces: it opens, checks the size, reads everything and stores the bytes
 * in the record at the very end. Failed writes and closes, and files over the limit, are also
 * reported through Diagnostics.
 */
#include "game/objects/FileHelpers.h"

#include "engine/files/PakInterface.h"
#include "platform/Diagnostics.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace Orvel {

void FileCloser::operator()(std::FILE* file) const {
    if (file != nullptr)
        std::fclose(file);
}

FileHandle OpenFileMode(std::string_view path, std::int32_t mode) {
    const char* fileMode = nullptr;
    switch (mode) {
        case 1:
            fileMode = "rb";
            break;
        case 2:
            fileMode = "wb";
            break;
        case 3:
            fileMode = "r+b";
            break;
        default:
            return nullptr;
    }
    return FileHandle(OpenRealFile(PakRealFileResolver(), std::string(path), fileMode));
}

bool CloseFile(FileHandle file) {
    if (!file)
        return false;
    // Ownership leaves the handle first; otherwise its deleter would close the same stream a
    // second time.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0)
        return Platform::Diagnostics::Fail("fclose", std::strerror(errno));
    return true;
}

// A result of 0 stands for an empty file as well as for a null stream, a failed seek or a length
// beyond 32 bits.
std::int32_t GetFileLength(std::FILE* file) {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length < 0 || length > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(length);
}

void SeekFileTo(std::FILE* file, std::int32_t offset) {
    if (file == nullptr)
        return;
    std::fseek(file, 0, SEEK_SET);
    std::fseek(file, offset, SEEK_SET);
}

std::size_t ReadFileAt(std::FILE* file, std::int32_t offset, std::span<std::uint8_t> buffer) {
    if (file == nullptr || offset < 0 || buffer.empty())
        return 0;
    SeekFileTo(file, offset);
    return std::fread(buffer.data(), 1, buffer.size(), file);
}

std::size_t ReadFileToEnd(std::FILE* file, std::span<std::uint8_t> buffer) {
    if (file == nullptr || buffer.empty())
        return 0;
    return std::fread(buffer.data(), 1, buffer.size(), file);
}

bool WriteFileBytes(std::FILE* file, std::span<const std::uint8_t> bytes) {
    if (file == nullptr)
        return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return Platform::Diagnostics::Fail("fwrite", std::strerror(errno));
    // fwrite may leave bytes in the stream's buffer, so a full disk can show up first at the
    // flush.
    if (std::fflush(file) != 0)
        return Platform::Diagnostics::Fail("fflush", std::strerror(errno));
    return true;
}

bool LoadFileData(FileData& record) {
    const FileHandle file = OpenFileMode(record.path, 1);
    if (!file)
        return false;
    // A file larger than the record may hold is damaged: it is not read at all.
    if (struct stat st{}; fstat(fileno(file.get()), &st) == 0 && st.st_size > record.maxSize)
        return Platform::Diagnostics::Fail(
            "read " + record.path, std::to_string(st.st_size) + " bytes, more than the " +
                                       std::to_string(record.maxSize) + " this file may hold: damaged, not read");
    // This also puts the position back at the start for the read below. The limit is tested again
    // because the check above is passed over when fstat fails.
    const std::int32_t length = GetFileLength(file.get());
    if (length <= 0 || length > record.maxSize)
        return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    // The vector shrinks to the bytes really read, in case the read comes up short.
    data.resize(ReadFileToEnd(file.get(), data));
    if (data.empty())
        return false;
    // Nothing before this touches the record, which is how a failed load keeps the old data.
    record.data = std::move(data);
    return true;
}

void FreeFileData(FileData& record) {
    // clear alone would keep the capacity. The path and size limit stay, so the record can be
    // loaded again.
    record.data.clear();
    record.data.shrink_to_fit();
}

} // namespace Orvel
