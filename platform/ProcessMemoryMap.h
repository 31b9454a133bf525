#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Platform {

// One mapping of the process's address space.
struct MemoryRegion {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0; // one past the last byte
    bool readable = false;
    bool fileBacked = false; // mapped from a file (the program and its libraries)
    std::string path;        // the file, or the kernel's name of a pseudo mapping
};

// The process's own memory map, as the kernel lists it in /proc/self/maps.
class ProcessMemoryMap {
public:
    // The regions in address order; empty when the map cannot be read.
    static std::vector<MemoryRegion> Read();
    // The regions of a map text, one "start-end perms offset dev inode path" line each;
    // lines that do not parse are skipped.
    static std::vector<MemoryRegion> Parse(std::string_view text);
};

} // namespace Orvel::Platform
