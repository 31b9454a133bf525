#pragma once

namespace Orvel::Platform {

// Gives the heap's free pages back to the system. The C library keeps memory that was freed for
// later use, in one arena per thread that allocated it; after a large part of the program (a
// level built on the loading thread) is deleted, that memory would otherwise stay resident.
class HeapRelease {
public:
    // True when the C library gave pages back; false when it had none to give or cannot.
    static bool ReturnFreePages();

    // Pictures, surfaces and sound buffers come and go in blocks of hundreds of kilobytes to
    // megabytes, above the C library's own mapping threshold: each would get fresh pages from
    // the system and lose them when freed, so a load would fault in every page it writes,
    // again and again. Such blocks stay in the heap instead (up to 32 MB), and only a free top
    // of 16 MB is trimmed at once; ReturnFreePages still gives back what a finished part
    // freed. At start, before threads are made (later calls only repeat the answer). False
    // (logged once) when the C library takes no such settings (a sanitizer's allocator).
    static bool KeepLargeBuffersInHeap();
};

} // namespace Orvel::Platform
