#include "platform/RegularFile.h"

#include "platform/Diagnostics.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvel::Platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// Logs why the path is not opened and sets errno to say so; -1.
int Refuse(const std::filesystem::path& path, mode_t mode) {
    (void)Diagnostics::Fail("open " + path.string(), std::string(KindOf(mode)) + ", not a file: not opened");
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return -1;
}

// The open(2) flags of an fopen(3) mode; -1 for a mode fopen would refuse.
int FlagsOfMode(const char* mode) {
    int flags = 0;
    switch (mode[0]) {
        case 'r':
            flags = O_RDONLY;
            break;
        case 'w':
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            return -1;
    }
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+')
            flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
        else if (*c == 'x')
            flags |= O_EXCL;
        else if (*c == 'e')
            flags |= O_CLOEXEC;
    }
    return flags;
}

} // namespace

int OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
    // Without waiting: a pipe's open would wait for its other end.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A pipe opened for writing with no reader, or a device that cannot be opened so.
        const int error = errno;
        if (struct stat st{};
            (error == ENXIO || error == ENODEV) && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Refuse(path, st.st_mode);
        errno = error;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        close(fd);
        if (!S_ISREG(st.st_mode) && st.st_mode != 0)
            return Refuse(path, st.st_mode);
        errno = error;
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag goes so nothing else sees it.
    if (const int status = fcntl(fd, F_GETFL); status != -1)
        (void)fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularStream(const std::filesystem::path& path, const char* mode) {
    const int flags = mode == nullptr ? -1 : FlagsOfMode(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularStream(path, "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        if (got > maxBytes - bytes.size()) {
            (void)Diagnostics::Fail("read " + path.string(),
                                    "larger than " + std::to_string(maxBytes) + " bytes: not read");
            return std::nullopt;
        }
        bytes.append(chunk, got);
    }
    if (std::ferror(file.get()) != 0) {
        (void)Diagnostics::Fail("read " + path.string(), std::strerror(errno));
        return std::nullopt;
    }
    return bytes;
}

} // namespace Orvel::Platform
