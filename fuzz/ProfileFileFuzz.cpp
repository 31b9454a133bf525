#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/services/ProfileList.h"

// "profile.dat" is read on every start: any bytes load, what loads comes out of a save and
// a load again unchanged, and deleting the current player never leaves a dangling one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvel::ProfileList profiles;
    const bool loaded = profiles.LoadBytes(std::span(data, size));
    if (loaded != !profiles.Records().empty() || (loaded && profiles.Current() == nullptr))
        __builtin_trap();
    const std::vector<std::uint8_t> saved = profiles.ToBytes();
    Orvel::ProfileList again;
    (void)again.LoadBytes(saved);
    if (again.ToBytes() != saved || again.IsFileDamaged())
        __builtin_trap();
    while (const Orvel::sProfile* current = again.Current()) {
        const std::size_t before = again.Records().size();
        again.Delete(current->Name());
        if (again.Records().size() != before - 1 || again.GetHeader().mCount != again.Records().size())
            __builtin_trap();
    }
    return 0;
}
