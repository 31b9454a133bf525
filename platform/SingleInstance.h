#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace Orvel::Platform {

// Keeps one instance of the program per user: the first instance holds a lock on the
// file "<name>Mutex" in the folder given (an advisory lock the system drops when the
// process ends, also on a crash) and listens on the named pipe "Notify<name>" next to
// it; a later instance finds the lock taken, tells the first through the pipe and ends.
class SingleInstance {
public:
    SingleInstance(std::filesystem::path folder, const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is (now) the one instance. False when another holds the
    // lock, or the folder cannot be used (then the caller decides; see Failed).
    bool Acquire();
    bool Failed() const { return mFailed; }

    // A later instance: tells the running one. False when none listens.
    bool NotifyRunning() const;

    // The one instance: calls the handler on a thread of its own for each notification,
    // until this object goes. Post it to the event source to reach the main thread.
    bool Listen(std::function<void()> onNotify);

    // The one instance, without Listen: how many notifications arrived since last asked.
    int TakeNotifications();

private:
    void StopListening();

    std::filesystem::path mLockPath;
    std::filesystem::path mPipePath;
    int mLockFd = -1;
    int mPipeFd = -1;
    int mStopPipe[2] = {-1, -1};
    bool mFailed = false;
    std::thread mListener;
};

} // namespace Orvel::Platform
