#include <cstddef>
#include <cstdint>
#include <span>

#include "game/objects/TextTable.h"

// "data\data.txt": UTF-16LE lines of a key, a TAB and a text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<sTextEntry> entries;
    if (ParseTextTable(std::span<const std::uint8_t>(data, size), entries)) {
        for (const sTextEntry& entry : entries) {
            if (entry.text.size() > size)
                __builtin_trap();
        }
    }
    return 0;
}
