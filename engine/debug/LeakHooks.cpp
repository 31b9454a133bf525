// The allocation hooks of the leak-report build (ORVEL_LEAK_REPORT, compiled only into the
// programs that ask for them): every allocation made through the global operator new is kept
// in the process's leak table until it is deleted, and what is left at exit is written to
// "mem_leaks.txt". The sanitizers own the allocator in the test builds, so this build is apart.
//
// An entry names its caller as "module+0xOFFSET": `addr2line -f -C -e MODULE 0xOFFSET` turns
// it into a function, file and line.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "engine/debug/LeakReporter.h"
#include "platform/Diagnostics.h"

namespace {

// Allocations made by the hooks themselves (the table's nodes, the report) are not tracked.
thread_local bool tInsideHook = false;

// Set once the reporter is gone: frees after it are not looked up.
constinit std::atomic<bool> sReporterGone{false};

class ReporterAtExit {
public:
    ReporterAtExit() {
        // The report logs its lines at exit: touching the channel now makes it before this
        // reporter, so it is destroyed after it. Echo is on until a program turns it off.
        Orvel::Platform::Diagnostics::SetEchoToStderr(true);
        mReporter.emplace();
        mReporter->SetReportSwitch(true);
    }
    ~ReporterAtExit() {
        mReporter.reset(); // writes the report
        sReporterGone = true;
    }
    ReporterAtExit(const ReporterAtExit&) = delete;
    ReporterAtExit& operator=(const ReporterAtExit&) = delete;

    Orvel::LeakReporter& Get() { return *mReporter; }

private:
    std::optional<Orvel::LeakReporter> mReporter;
};

// Made by the first allocation, before the program's own statics, so it is destroyed (and
// reports) after them.
Orvel::LeakReporter& Reporter() {
    static ReporterAtExit reporter;
    return reporter.Get();
}

// Makes the reporter before the program's own statics, even those that allocate nothing when
// made (their destructors would otherwise run after the report and their blocks be listed).
struct MakeReporterEarly {
    MakeReporterEarly() {
        const bool outer = !tInsideHook;
        tInsideHook = true;
        (void)Reporter();
        tInsideHook = !outer;
    }
};
const MakeReporterEarly sMakeReporterEarly __attribute__((init_priority(101)));

// "module+0xOFFSET" of a code address, or the bare address when no module holds it.
void DescribeCaller(const void* caller, char (&where)[64]) {
    Dl_info info{};
    if (dladdr(caller, &info) != 0 && info.dli_fname != nullptr && info.dli_fbase != nullptr) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        const char* name = slash != nullptr ? slash + 1 : info.dli_fname;
        const auto offset = reinterpret_cast<std::uintptr_t>(caller) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        std::snprintf(where, sizeof where, "%s+0x%jx", name, static_cast<std::uintmax_t>(offset));
        return;
    }
    std::snprintf(where, sizeof where, "%p", caller);
}

void* Allocate(std::size_t size, const void* caller) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (!tInsideHook && !sReporterGone) {
        tInsideHook = true;
        char where[64];
        DescribeCaller(caller, where);
        const auto recorded =
            static_cast<std::int32_t>(std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
        Reporter().Track(reinterpret_cast<std::uintptr_t>(memory), recorded, where, 0);
        tInsideHook = false;
    }
    return memory;
}

void Release(void* memory) {
    if (memory == nullptr)
        return;
    if (!tInsideHook && !sReporterGone) {
        tInsideHook = true;
        Reporter().Untrack(reinterpret_cast<std::uintptr_t>(memory));
        tInsideHook = false;
    }
    std::free(memory);
}

} // namespace

// The nothrow forms of the standard library call these; the aligned forms keep their own
// allocator and are not tracked.
void* operator new(std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}

void* operator new[](std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}

void operator delete(void* memory) noexcept {
    Release(memory);
}

void operator delete[](void* memory) noexcept {
    Release(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    Release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    Release(memory);
}
