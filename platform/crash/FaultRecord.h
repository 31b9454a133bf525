#pragma once

#include <cstdint>

namespace Orvel::Platform {

// What the processor reported: the fault's kind in the engine's terms, told apart from
// the signal and its code, so that the layers above need no signal numbers.
enum class FaultCause : std::uint8_t {
    AccessViolation,
    StackOverflow,
    Misalignment,
    PageError,
    IllegalInstruction,
    PrivilegedInstruction,
    IntegerDivideByZero,
    IntegerOverflow,
    FloatDivideByZero,
    FloatOverflow,
    FloatUnderflow,
    FloatInexact,
    FloatInvalid,
    FloatSubscript,
    Breakpoint,
    SingleStep,
    Abort,
    Terminate,
};

// The x86-64 register file of the faulting thread at the fault.
struct FaultRegisters {
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, flags = 0;
    std::uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

// The stack of a thread, as far as it is known (zero when not): a fault just below its low end
// (in the guard area) is a stack overflow.
struct StackBounds {
    std::uint64_t low = 0;
    std::uint64_t high = 0; // one past the last byte
};

// One caught fault, filled on the faulting thread without touching the heap.
struct FaultRecord {
    int signal = 0;
    int signalCode = 0;
    FaultCause cause = FaultCause::AccessViolation;
    std::uint64_t faultAddress = 0; // the address the processor could not use (memory faults)
    std::uint64_t instructionAddress = 0;
    std::uint32_t threadId = 0;
    FaultRegisters registers;
    StackBounds stack; // the faulting thread's
};

} // namespace Orvel::Platform
