/*
 * Sorts a caught signal into a FaultCause. ClassifyFault chooses by signal number, then by signal
 * code where that matters, except that SIGSEGV is judged by where the address lies against the
 * thread's stack. It only compares its arguments and keeps no state, so it can run inside the
 * signal handler.
 */
#include "platform/crash/FaultCause.h"

#include <csignal>

namespace Orvel::Platform {

namespace {

// The guard pages below a thread's stack, and the reach below the stack pointer that only
// a growing stack touches (a call's frame or a large local array).
constexpr std::uint64_t kGuardReach = 1024 * 1024;
constexpr std::uint64_t kBelowPointerReach = 64 * 1024;

// With low at 0x500000, a fault at 0x4FF000 is 4096 bytes below and counts. The second test works
// without known bounds, from the stack pointer alone. The less-than checks come first, so the
// unsigned subtractions cannot wrap.
bool IsStackOverflow(std::uint64_t faultAddress, std::uint64_t stackPointer, const StackBounds& stack) {
    if (stack.low != 0 && faultAddress < stack.low && stack.low - faultAddress <= kGuardReach)
        return true;
    return faultAddress < stackPointer && stackPointer - faultAddress <= kBelowPointerReach;
}

FaultCause ClassifyFloatingPoint(int signalCode) {
    switch (signalCode) {
        case FPE_INTDIV:
            return FaultCause::IntegerDivideByZero;
        case FPE_INTOVF:
            return FaultCause::IntegerOverflow;
        case FPE_FLTDIV:
            return FaultCause::FloatDivideByZero;
        case FPE_FLTOVF:
            return FaultCause::FloatOverflow;
        case FPE_FLTUND:
            return FaultCause::FloatUnderflow;
        case FPE_FLTRES:
            return FaultCause::FloatInexact;
        case FPE_FLTSUB:
            return FaultCause::FloatSubscript;
        // FPE_FLTINV and any unlisted code end here.
        default:
            return FaultCause::FloatInvalid;
    }
}

} // namespace

FaultCause ClassifyFault(int signal, int signalCode, std::uint64_t faultAddress, std::uint64_t stackPointer,
                         const StackBounds& stack, bool terminating) {
    switch (signal) {
        case SIGSEGV:
            return IsStackOverflow(faultAddress, stackPointer, stack) ? FaultCause::StackOverflow
                                                                      : FaultCause::AccessViolation;
        case SIGBUS:
            if (signalCode == BUS_ADRALN)
                return FaultCause::Misalignment;
            return signalCode == BUS_ADRERR || signalCode == BUS_OBJERR ? FaultCause::PageError
                                                                        : FaultCause::AccessViolation;
        case SIGILL:
            return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? FaultCause::PrivilegedInstruction
                                                                        : FaultCause::IllegalInstruction;
        case SIGFPE:
            return ClassifyFloatingPoint(signalCode);
        case SIGTRAP:
            // On x86-64 Linux a breakpoint instruction arrives with a general kernel code, so
            // everything but a trace trap counts as one.
            return signalCode == TRAP_TRACE ? FaultCause::SingleStep : FaultCause::Breakpoint;
        default:
            // SIGABRT lands here; the flag, raised before std::abort in the terminate handler,
            // tells the two apart.
            return terminating ? FaultCause::Terminate : FaultCause::Abort;
    }
}

} // namespace Orvel::Platform
