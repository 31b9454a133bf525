#pragma once

#include <cstdint>
#include <span>

namespace Orvel::Platform {

// Where an address lies in the program's modules: the module file's path, and the
// address as a section number (the ELF section index, so the first real section is 1)
// and an offset into that section, as a linker map names it. Uses no heap: callable from
// a fault handler.
struct ModuleAddress {
    std::uint32_t section = 0;
    std::uint32_t offset = 0;
};

// False when no loaded module holds the address. The module path goes into the buffer
// (cut to fit, always terminated) even when no section of the module holds the address;
// section and offset are then left unchanged.
bool FindModuleAddress(std::uint64_t address, std::span<char> modulePath, ModuleAddress& result);

} // namespace Orvel::Platform
