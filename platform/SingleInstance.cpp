/*
 * Lets one process hold an exclusive lock on a file while later ones signal it through a named
 * pipe. Acquire takes the lock and then tries to open the pipe; NotifyRunning sends one byte. The
 * holder either polls with TakeNotifications or has Listen's thread call back for each byte, not
 * both at once.
 */
#include "platform/SingleInstance.h"

#include <cerrno>

#include "platform/UserFolders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvel::Platform {

namespace {

// Keeps the name a single path component: "A/B" becomes "A_B".
std::string FileName(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    return name;
}

} // namespace

SingleInstance::SingleInstance(std::filesystem::path folder, const std::string& name)
    : mLockPath(folder / FileName(name + "Mutex")), mPipePath(folder / FileName("Notify" + name)) {}

// The listener is joined first because its thread still polls and reads mPipeFd.
SingleInstance::~SingleInstance() {
    StopListening();
    if (mPipeFd >= 0)
        close(mPipeFd);
    if (mLockFd >= 0)
        close(mLockFd); // drops the lock
}

bool SingleInstance::Acquire() {
    if (mLockFd >= 0)
        return true;
    mFailed = false;
    if (!UserFolders().MakeFolder(mLockPath.parent_path())) {
        mFailed = true;
        return false;
    }
    // The lock belongs to the open file, which a started child program would share without
    // O_CLOEXEC, keeping the lock after this process ends.
    const int fd = open(mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        mFailed = true;
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another instance holds the lock, an ordinary answer; only other errors
        // count as failure.
        mFailed = errno != EWOULDBLOCK;
        close(fd);
        return false;
    }
    mLockFd = fd;

    // The pipe: made once, reused by later runs. Only a pipe of ours is used.
    if (mkfifo(mPipePath.c_str(), 0600) != 0 && errno != EEXIST)
        return true; // the one instance still, just without notifications
    struct stat st {};
    if (lstat(mPipePath.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != geteuid())
        return true;
    // Open for reading and writing: never blocks, and never reads an end of file when the
    // last notifying instance closes its end.
    mPipeFd = open(mPipePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (mPipeFd >= 0) {
        // Drop notifications left over from before this instance ran.
        char buffer[64];
        while (read(mPipeFd, buffer, sizeof buffer) > 0) {
        }
    }
    return true;
}

bool SingleInstance::NotifyRunning() const {
    struct stat st {};
    if (lstat(mPipePath.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return false;
    // Without a reader the open fails (ENXIO) instead of blocking.
    const int fd = open(mPipePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const char byte = 1;
    const bool sent = write(fd, &byte, 1) == 1;
    close(fd);
    return sent;
}

int SingleInstance::TakeNotifications() {
    // While the listener runs, the bytes are its own to read.
    if (mPipeFd < 0 || mListener.joinable())
        return 0;
    int count = 0;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(mPipeFd, buffer, sizeof buffer)) > 0)
        count += static_cast<int>(n);
    return count;
}

bool SingleInstance::Listen(std::function<void()> onNotify) {
    if (mPipeFd < 0 || mListener.joinable() || pipe2(mStopPipe, O_CLOEXEC) != 0)
        return false;
    mListener = std::thread([this, onNotify = std::move(onNotify)] {
        while (true) {
            pollfd fds[2] = {{mPipeFd, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Checked before the pipe, so a stop request wins over waiting notifications.
            if (fds[1].revents != 0)
                return;
            char buffer[64];
            ssize_t n = 0;
            // The pipe does not block, so this empties it and returns to poll.
            while ((n = read(mPipeFd, buffer, sizeof buffer)) > 0) {
                for (ssize_t i = 0; i < n; ++i)
                    onNotify();
            }
        }
    });
    return true;
}

// Must not be called from onNotify, as the thread would then join itself.
void SingleInstance::StopListening() {
    if (mListener.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(mStopPipe[1], &byte, 1);
        mListener.join();
    }
    for (int& fd : mStopPipe) {
        if (fd >= 0)
            close(fd);
        // Marks the end as closed, so a repeated call skips it.
        fd = -1;
    }
}

} // namespace Orvel::Platform
