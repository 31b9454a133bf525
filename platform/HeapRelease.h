#pragma once

namespace Orvel::Platform {

// Gives the heap's free pages back to the system. The C library keeps memory that was freed for
// later use, in one arena per thread that allocated it; after a large part of the program (a
// level built on the loading thread) is deleted, that memory would otherwise stay resident.
class HeapRelease {
public:
    // True when the C library gave pages back; false when it had none to give or cannot.
    static bool ReturnFreePages();
};

} // namespace Orvel::Platform
