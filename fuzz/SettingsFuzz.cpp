#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/SettingsStore.h"

// The settings file is read back on every start: parse anything, and what parses must
// come out of Format and Parse again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto keys = Orvel::Platform::SettingsStore::Parse(text);
    if (!keys)
        return 0;
    const std::string formatted = Orvel::Platform::SettingsStore::Format(*keys);
    const auto again = Orvel::Platform::SettingsStore::Parse(formatted);
    if (!again || Orvel::Platform::SettingsStore::Format(*again) != formatted)
        __builtin_trap();
    return 0;
}
