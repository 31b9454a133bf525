// The allocation hooks of the leak-report build (ORVEL_LEAK_REPORT): every allocation made
// through the global operator new is kept in the process's leak table until it is deleted,
// and what is left at exit is written to "mem_leaks.txt". Off by default: the sanitizers
// own the allocator in the test builds.
#if defined(ORVEL_LEAK_REPORT)

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/debug/LeakReporter.h"

namespace {

// The table's own allocations are not tracked.
thread_local bool tInsideHook = false;

Orvel::LeakReporter& Reporter() {
    static Orvel::LeakReporter reporter;
    reporter.SetReportSwitch(true);
    return reporter;
}

void* Allocate(std::size_t size, void* caller) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (!tInsideHook) {
        tInsideHook = true;
        char where[32];
        std::snprintf(where, sizeof where, "%p", caller);
        Reporter().Track(reinterpret_cast<std::uintptr_t>(memory), static_cast<std::int32_t>(size), where, 0);
        tInsideHook = false;
    }
    return memory;
}

void Release(void* memory) {
    if (memory == nullptr)
        return;
    if (!tInsideHook) {
        tInsideHook = true;
        Reporter().Untrack(reinterpret_cast<std::uintptr_t>(memory));
        tInsideHook = false;
    }
    std::free(memory);
}

} // namespace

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

#endif
