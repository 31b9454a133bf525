#pragma once

#include "platform/crash/FaultRecord.h"

namespace Orvel::Platform {

// Catches the faults that end a process (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
// SIGABRT) and std::terminate, and hands each to one handler on the faulting thread's
// alternate stack. While the handler runs, the other fault signals stay blocked on that
// thread, so a fault inside it ends the process by the signal's default action. When the
// handler returns, the process dies by the fault's own signal, so a parent sees the cause.
class FaultSignals {
public:
    using Handler = void (*)(const FaultRecord& record);

    // Installs the handler in place of the ones before, and gives the calling thread its
    // alternate stack. False when the system refuses a signal (nothing is then installed).
    static bool Install(Handler handler);
    // Puts the handlers back that were there before Install.
    static void Restore();
    static bool IsInstalled();

    // A fault raised with the alignment check on would fault again in a handler's own code:
    // every fault handler clears it first.
    static void ClearAlignmentCheck();

    // Ends the process by the signal's default action (default set, signal unblocked, raised).
    [[noreturn]] static void EndByDefaultAction(int signal);
};

} // namespace Orvel::Platform
