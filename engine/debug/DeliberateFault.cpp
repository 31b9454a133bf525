#include "engine/debug/DeliberateFault.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace Orvel {

namespace {

// Each fault is raised by the processor itself, in assembly, so that no sanitizer check
// stands in front of it.
[[gnu::noinline]] void WriteThroughBadPointer() {
#if defined(__x86_64__)
    asm volatile("movl $0, (%0)" : : "r"(std::uintptr_t{16}) : "memory");
#endif
}

[[gnu::noinline]] void DivideByZero() {
#if defined(__x86_64__)
    asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" : : : "eax", "ecx", "edx");
#endif
}

[[gnu::noinline]] void ExecuteIllegalInstruction() {
#if defined(__x86_64__)
    asm volatile("ud2");
#endif
}

[[gnu::noinline]] void HitBreakpoint() {
#if defined(__x86_64__)
    asm volatile("int3");
#endif
}

// With the alignment check flag raised, a misaligned load traps.
[[gnu::noinline]] void LoadMisaligned() {
#if defined(__x86_64__)
    alignas(8) volatile std::uint8_t bytes[16] = {};
    asm volatile("pushfq\n\torq $0x40000, (%%rsp)\n\tpopfq\n\tmovl 1(%0), %%eax"
                 :
                 : "r"(bytes)
                 : "eax", "memory", "cc");
#endif
}

volatile bool gKeepRecursing = true;

[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (gKeepRecursing)
        return Recurse(depth + 1) + frame[0];
    return frame[0];
}

[[gnu::noinline]] void Throw() {
    throw std::runtime_error("deliberate");
}

// An exception that leaves a noexcept function ends in std::terminate.
[[gnu::noinline]] void ThrowPastNoexcept() noexcept {
    Throw();
}

} // namespace

bool RaiseDeliberateFault(std::string_view kind) {
    if (kind.empty() || kind == "access")
        WriteThroughBadPointer();
    else if (kind == "divide")
        DivideByZero();
    else if (kind == "illegal")
        ExecuteIllegalInstruction();
    else if (kind == "breakpoint")
        HitBreakpoint();
    else if (kind == "misaligned")
        LoadMisaligned();
    else if (kind == "stack")
        (void)Recurse(0);
    else if (kind == "abort")
        std::abort();
    else if (kind == "terminate")
        ThrowPastNoexcept();
    else
        return false;
    return true;
}

} // namespace Orvel
