#pragma once

namespace Orvel {

struct CrashHandOver;

// The crash window helper: shows the crash windows for the report handed over, runs the
// upload when the user sends it, and returns the process's exit code when they close.
class CrashWindowProgram {
public:
    static int Run(const CrashHandOver& handOver);
};

} // namespace Orvel
