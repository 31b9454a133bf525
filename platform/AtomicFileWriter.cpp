#include "platform/AtomicFileWriter.h"

#include "platform/Diagnostics.h"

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
    Discard();
    // A temporary file left by a killed run is replaced; a link in its place is not followed.
    const int fd = open(mTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return Diagnostics::Fail("open " + mTemporary.string(), std::strerror(errno));
    mFile = fdopen(fd, "wb");
    if (mFile == nullptr) {
        const int error = errno;
        close(fd);
        unlink(mTemporary.c_str());
        return Diagnostics::Fail("fdopen " + mTemporary.string(), std::strerror(error));
    }
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    if (mFile == nullptr)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size()) {
        const int error = errno;
        Discard();
        return Diagnostics::Fail("write " + mTemporary.string(), std::strerror(error));
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (mFile == nullptr)
        return false;
    std::FILE* file = mFile;
    mFile = nullptr;
    const char* step = "write";
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        error = errno;
    } else if (fsync(fileno(file)) != 0) {
        step = "fsync";
        error = errno;
    }
    if (std::fclose(file) != 0 && error == 0) {
        step = "close";
        error = errno;
    }
    if (error == 0 && std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (error == 0)
        return true;
    unlink(mTemporary.c_str());
    // A stream error can leave errno unset: name the step all the same.
    return Diagnostics::Fail(std::string(step) + " " + mTemporary.string(),
                             error != 0 ? std::strerror(error) : "stream error");
}

void AtomicFileWriter::Discard() {
    if (mFile == nullptr)
        return;
    std::fclose(mFile);
    mFile = nullptr;
    unlink(mTemporary.c_str());
}

} // namespace Orvel::Platform
