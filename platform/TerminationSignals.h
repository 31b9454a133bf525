#pragma once

namespace Orvel::Platform {

// SIGTERM and SIGINT as a request to end the program cleanly: while an instance lives, the
// first of them sets a flag that the event source turns into WM_CLOSE (the same road as the
// window's close button, so settings and player files are saved); a second one before the
// program ended kills it as the signal would. One instance at a time, made by the program's
// entry point; the previous handlers come back when it goes.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool Installed() const { return mInstalled; }

    // True once for a signal that arrived since the last call (any thread).
    static bool TakeRequest();

private:
    bool mInstalled = false;
};

} // namespace Orvel::Platform
