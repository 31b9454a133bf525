#pragma once

namespace Orvel::Platform {

// Ties a run that a script started to that script: once the process that started this one
// ends, killed or not, the system kills this one too. A test run cut short (its script killed
// on a timeout, or the whole test command stopped) then leaves no game behind, still drawing
// frames or stuck, which would hold on to its files and cores. Only for runs that a program
// drives (headless, scripted, counted frames): a player's game outlives the shell it came from.
class ParentDeath {
public:
    // From the program's entry point, before it makes threads. True when the tie holds; false,
    // logged, where the system has none (outside Linux) or refuses it. A parent that ended
    // before the tie took ends this process at once, as the tie would have.
    static bool EndWithParent();
};

} // namespace Orvel::Platform
