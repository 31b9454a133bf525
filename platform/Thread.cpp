#include "platform/Thread.h"

#include "platform/crash/AlternateStack.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace Orvel::Platform {

Thread::~Thread() {
    Join();
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Join();
        mThread = std::move(other.mThread);
    }
    return *this;
}

Thread Thread::Start(std::function<void()> body, const std::string& name) {
    Thread thread;
    try {
        thread.mThread = std::thread([body = std::move(body), name]() {
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            // A fault of this thread is reported from a stack of its own.
            const AlternateStack faultStack;
            body();
        });
    } catch (const std::system_error&) {
        // no thread: the caller sees an empty, not joinable Thread
    }
    return thread;
}

void Thread::Join() {
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
    else if (mThread.joinable())
        mThread.detach(); // a thread that owns itself cannot wait for itself
}

bool Thread::SetCurrentPriority(ThreadPriority priority) {
    const int nice = priority == ThreadPriority::AboveNormal ? -5 : 0;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, tid, nice) == 0;
}

std::uint32_t Thread::CurrentId() {
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

} // namespace Orvel::Platform
