#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace Orvel::Platform {

enum class ThreadPriority { Normal, AboveNormal };

// A started thread. Flags shared with it are std::atomic; the display lock is a
// RecursiveMutex. A thread still running when its owner goes is joined, never left
// running behind a destroyed object.
class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(Thread&& other) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread; the name (at most 15 bytes are kept) shows in
    // debuggers and crash reports. An empty Thread when the system refuses one.
    static Thread Start(std::function<void()> body, const std::string& name);

    bool Joinable() const { return mThread.joinable(); }
    void Join();

    // Asks the scheduler to favour the calling thread. Raising needs privileges on Linux:
    // false when refused, and nothing changes.
    static bool SetCurrentPriority(ThreadPriority priority);
    // A number for the calling thread (the kernel's thread id).
    static std::uint32_t CurrentId();

private:
    std::thread mThread;
};

} // namespace Orvel::Platform
