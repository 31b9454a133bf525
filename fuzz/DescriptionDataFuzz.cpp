#include <cstddef>
#include <cstdint>
#include <span>

#include "game/objects/DescriptionData.h"

// "data\data.dtm": the header, index and resource list, then every layout block the index
// names, each built into objects and destroyed again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    DescriptionFile parsed;
    if (ParseDescriptionFile(file, parsed)) {
        for (const LayoutIndexEntry& entry : parsed.index) {
            if (entry.blockOffset > size || entry.blockSize > size - entry.blockOffset)
                continue;
            sObjList list;
            if (ParseLayoutBlock(file.subspan(entry.blockOffset, entry.blockSize), list)) {
                for (const auto& object : list)
                    object->Update(0);
            }
            DestroyObjects(list);
        }
    }
    // A block on its own, as a layout read from any offset would be.
    sObjList list;
    ParseLayoutBlock(file, list);
    DestroyObjects(list);
    return 0;
}
