/*
 * Writes bytes through a stdio stream to a ".tmp" file next to the target and renames it into
 * place at the end. The calls go Open, any number of Write, then Commit; an open stream in mFile
 * is what marks the writer as usable. A failed Write and the destructor both go through Discard,
 * which removes the temporary file, and mError keeps the reason for the caller.
 */
#include "platform/AtomicFileWriter.h"

#include "platform/Diagnostics.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Orvel::Platform {

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : mTarget(std::move(target)) {
    mTemporary = mTarget;
    mTemporary += ".tmp";
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

bool AtomicFileWriter::Open() {
    // An unfinished earlier attempt is dropped first, so Open may be called again on the same
    // writer.
    Discard();
    mError.clear();
    std::string why;
    const int fd = CreateTemporary(mTemporary, 0666, why);
    if (fd < 0) {
        mError = why;
        return Diagnostics::Fail("create the temporary file", why);
    }
    mFile = fdopen(fd, "wb");
    if (mFile == nullptr) {
        // Saved at once, since close and unlink may overwrite errno before the message is built.
        const int error = errno;
        close(fd);
        unlink(mTemporary.c_str());
        return Failed("fdopen " + mTemporary.string(), std::strerror(error));
    }
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    if (mFile == nullptr)
        return NotOpen();
    if (std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size()) {
        const int error = errno;
        Discard();
        return Failed("write " + mTemporary.string(), std::strerror(error));
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (mFile == nullptr)
        return NotOpen();
    std::FILE* file = mFile;
    // Cleared before any step can fail, so the stream is closed only once: Discard finds nothing
    // to do, and a second Commit reports that the file is not open.
    mFile = nullptr;
    const char* step = "write";
    int error = 0;
    // fflush hands the stdio buffer to the system and fsync forces it to disk. Both must come
    // before the rename, or a power cut could leave the target's name on incomplete data.
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        error = errno;
    } else if (fsync(fileno(file)) != 0) {
        step = "fsync";
        error = errno;
    }
    // The stream is closed even after a failed step, but the earlier error is the one kept.
    if (std::fclose(file) != 0 && error == 0) {
        step = "close";
        error = errno;
    }
    if (error == 0 && std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (error == 0) {
        // The file is whole either way; a folder that cannot be synced is only logged.
        (void)SyncFolder(mTarget.has_parent_path() ? mTarget.parent_path() : std::filesystem::path("."));
        return true;
    }
    unlink(mTemporary.c_str());
    // A stream error can leave errno unset: name the step all the same.
    return Failed(std::string(step) + " " + mTemporary.string(), error != 0 ? std::strerror(error) : "stream error");
}

int AtomicFileWriter::CreateTemporary(const std::filesystem::path& temporary, unsigned mode, std::string& why) {
    // The name alone goes: unlink never follows a link, and truncating what stands there could
    // empty another file through a hard link.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        why = "remove the old " + temporary.string() + ": " + std::strerror(errno);
        return -1;
    }
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        why = "open " + temporary.string() + ": " + std::strerror(errno);
    return fd;
}

bool AtomicFileWriter::SyncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Diagnostics::Fail("open the folder " + folder.string(), std::strerror(errno));
    const bool synced = fsync(fd) == 0;
    // Taken before close, which may change errno.
    const int error = errno;
    close(fd);
    return synced || Diagnostics::Fail("fsync the folder " + folder.string(), std::strerror(error));
}

// Keeps the reason of the step that dropped the file, if any.
bool AtomicFileWriter::NotOpen() {
    if (mError.empty())
        mError = "write " + mTarget.string() + ": the file is not open";
    return false;
}

bool AtomicFileWriter::Failed(const std::string& step, const std::string& reason) {
    mError = step + ": " + reason;
    return Diagnostics::Fail(step, reason);
}

// Does nothing once Commit has taken the stream, so the destructor cannot touch a finished file.
void AtomicFileWriter::Discard() {
    if (mFile == nullptr)
        return;
    std::fclose(mFile);
    mFile = nullptr;
    unlink(mTemporary.c_str());
}

} // namespace Orvel::Platform
