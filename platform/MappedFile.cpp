#include "platform/MappedFile.h"

#include "platform/Diagnostics.h"
#include "platform/MaskedCopy.h"
#include "platform/crash/FaultSignals.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace Orvel::Platform {

namespace {

// The Copy running on this thread; a bus error while it is set is that Copy's.
thread_local sigjmp_buf* tCopyGuard = nullptr;

// The handler before ours, to which bus errors of other code go. The handler is installed
// once for the process: a signal action cannot belong to one object.
struct sigaction gPreviousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    FaultSignals::ClearAlignmentCheck();
    MappedFile::ResumeFaultedCopy();
    const struct sigaction& previous = gPreviousBusAction;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // The faulting access runs again on return and ends the process by the default action.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
}

// Where the crash catcher is in place it hands bus errors to ResumeFaultedCopy itself, and a
// handler of ours on top would run before its own first steps.
void InstallBusHandler() {
    if (FaultSignals::IsInstalled())
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // Not deferred: a Copy leaves the handler by a jump that does not restore the mask.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, &gPreviousBusAction) != 0)
            Diagnostics::Fail("sigaction SIGBUS", std::strerror(errno));
    });
}

// Kept out of line so the guard is set before the first byte is read.
[[gnu::noinline]] void CopyMasked(const std::uint8_t* from, std::uint8_t* to, std::size_t count, std::uint8_t mask) {
    MaskedCopy::Copy(from, to, count, mask);
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::Map(std::FILE* file, const char* what) {
    const int descriptor = fileno(file);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        Diagnostics::Fail(std::string("fstat ") + what, std::strerror(errno));
        return nullptr;
    }
    if (info.st_size < 0) {
        Diagnostics::Fail(std::string("fstat ") + what, "negative size");
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) // nothing to map; every Copy but an empty one is out of range
        return std::unique_ptr<MappedFile>(new MappedFile(nullptr, 0));
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (bytes == MAP_FAILED) {
        Diagnostics::Fail(std::string("mmap ") + what, std::strerror(errno));
        return nullptr;
    }
    InstallBusHandler();
    return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const std::uint8_t*>(bytes), size));
}

MappedFile::~MappedFile() {
    if (mBytes != nullptr)
        munmap(const_cast<std::uint8_t*>(mBytes), mSize);
}

bool MappedFile::Copy(const std::size_t offset, const std::span<std::uint8_t> out, const std::uint8_t mask) const {
    if (offset > mSize || out.size() > mSize - offset)
        return false;
    if (out.empty())
        return true;
    // A large copy has its pages mapped in by one call rather than a fault every few pages.
    if (out.size() >= kPopulateBytes)
        Advise(offset, out.size(), MADV_POPULATE_READ);
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0)
        return false; // the file lost these bytes; the guard was cleared by the handler
    tCopyGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    CopyMasked(mBytes + offset, out.data(), out.size(), mask);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCopyGuard = nullptr;
    return true;
}

void MappedFile::WillNeed(const std::size_t offset, const std::size_t count) const {
    // A small range is copied whole at once, and the copy's first fault reads it in; the hint
    // would only cost a call.
    if (count >= kPopulateBytes)
        Advise(offset, count, MADV_WILLNEED);
}

void MappedFile::Advise(const std::size_t offset, const std::size_t count, const int advice) const {
    if (mBytes == nullptr || offset >= mSize)
        return;
    // madvise wants a page-aligned start; a refusal (an older kernel) only costs speed.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t start = offset / page * page;
    const std::size_t end = offset + std::min(count, mSize - offset);
    madvise(const_cast<std::uint8_t*>(mBytes) + start, end - start, advice);
}

void MappedFile::ResumeFaultedCopy() {
    sigjmp_buf* const guard = tCopyGuard;
    if (guard == nullptr)
        return;
    tCopyGuard = nullptr;
    // A handler that blocked the fault signals while it ran leaves them blocked after the jump.
    sigset_t faults;
    sigemptyset(&faults);
    for (const int signal : {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGTRAP, SIGABRT})
        sigaddset(&faults, signal);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    siglongjmp(*guard, 1);
}

} // namespace Orvel::Platform
