/*
 * Lists the section names found in the input text, reads four keys from each section, and traps
 * when a returned value breaks a rule on its result code or length.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"

// The game's INI files: every section the text lists, asked for a few keys each.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::array<char, 512> buffer{};
    const bool listed = Orvel::IniTextListSections(text, buffer) == 1;
    // When listing does not return 1, three fixed names, one of them empty, keep the reads
    // running.
    const std::vector<std::string> sections =
        listed ? Orvel::SectionNames(buffer) : std::vector<std::string>{"Main", "", "a"};
    for (const std::string& section : sections) {
        for (const char* key : {"width", "x", "", "name"}) {
            std::string value;
            const std::int32_t code = Orvel::IniTextReadString(text, section, key, value, 10);
            if (code != Orvel::kIniFound && !value.empty())
                __builtin_trap();
            // The limit passed above is inclusive: 10 characters pass, 11 trap.
            if (value.size() > 10)
                __builtin_trap();
        }
    }
    return 0;
}
