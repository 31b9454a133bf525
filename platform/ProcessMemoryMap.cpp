/*
 * Turns the kernel's text list of mappings into MemoryRegion records: Read copies the whole text
 * and hands it to Parse, which takes it line by line and keeps no state between calls.
 */
#include "platform/ProcessMemoryMap.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvel::Platform {

namespace {

// The whole text must be hexadecimal digits: "7f00" gives 0x7f00, while an empty text, a "0x"
// prefix or an overflowing value fails.
bool ParseAddress(std::string_view text, std::uintptr_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<MemoryRegion> ProcessMemoryMap::Parse(std::string_view text) {
    std::vector<MemoryRegion> regions;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        if (!(fields >> range >> perms >> offset >> device >> inode))
            continue;
        // Takes the rest of the line, so a path with spaces stays whole; an anonymous mapping
        // leaves it empty.
        std::getline(fields >> std::ws, path);
        const std::size_t dash = range.find('-');
        MemoryRegion region;
        // The dash is tested first, since npos + 1 would wrap to 0.
        if (dash == std::string::npos || perms.size() < 4 ||
            !ParseAddress(std::string_view(range).substr(0, dash), region.start) ||
            !ParseAddress(std::string_view(range).substr(dash + 1), region.end) || region.end <= region.start)
            continue;
        region.readable = perms[0] == 'r';
        // Pseudo mappings ("[heap]", "[vvar]", ...) and anonymous ones are not files.
        region.fileBacked = !path.empty() && path.front() == '/' && inode != "0";
        region.path = path;
        regions.push_back(region);
    }
    return regions;
}

std::vector<MemoryRegion> ProcessMemoryMap::Read() {
    std::ifstream file("/proc/self/maps");
    if (!file)
        return {};
    std::stringstream text;
    // Copies until the stream ends, as files in /proc report a size of 0.
    text << file.rdbuf();
    return Parse(text.str());
}

} // namespace Orvel::Platform
