/*
 * Turns a run-time address into a module path, an ELF section index and an offset. The loader's
 * list gives the module and its load base; subtracting the base yields the address as the module
 * file numbers it, and the section headers, read from that file on disk, give the section. Search
 * carries the address into the loader's callback and the answer back out.
 */
#include "platform/crash/ModuleAddress.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace Orvel::Platform {

namespace {

struct Search {
    std::uint64_t address = 0;
    std::uint64_t base = 0;
    const char* name = nullptr;
    bool found = false;
};

int FindModule(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // dlpi_addr is what the loader added to the file's own addresses, so base 0x10000 and
        // p_vaddr 0x2000 start the segment at 0x12000. p_memsz also covers zero-filled data that
        // has no bytes in the file.
        const std::uint64_t start = info->dlpi_addr + segment.p_vaddr;
        if (search.address >= start && search.address < start + segment.p_memsz) {
            search.base = info->dlpi_addr;
            search.name = info->dlpi_name;
            search.found = true;
            return 1;
        }
    }
    return 0;
}

void CopyPath(const char* path, std::span<char> buffer) {
    if (buffer.empty())
        return;
    const std::size_t length = std::min(std::strlen(path), buffer.size() - 1);
    std::memcpy(buffer.data(), path, length);
    buffer[length] = '\0';
}

bool ReadAt(int file, void* into, std::size_t size, std::uint64_t offset) {
    return pread(file, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The section of the module file whose loaded range holds the module-relative address;
// the end of a section still counts as inside it.
bool FindSection(const char* path, std::uint64_t relative, ModuleAddress& result) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    bool found = false;
    ElfW(Ehdr) header{};
    if (ReadAt(file, &header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_shentsize == sizeof(ElfW(Shdr))) {
        // Index 0 is the reserved null section. The first section that matches ends the loop, so
        // an address on the border of two goes to the earlier entry.
        for (std::uint32_t i = 1; i < header.e_shnum && !found; ++i) {
            ElfW(Shdr) section{};
            if (!ReadAt(file, &section, sizeof section, header.e_shoff + std::uint64_t{i} * sizeof section))
                break;
            if ((section.sh_flags & SHF_ALLOC) == 0 || section.sh_addr == 0)
                continue;
            if (relative >= section.sh_addr && relative <= section.sh_addr + section.sh_size) {
                result.section = i;
                result.offset = static_cast<std::uint32_t>(relative - section.sh_addr);
                found = true;
            }
        }
    }
    close(file);
    return found;
}

} // namespace

bool FindModuleAddress(std::uint64_t address, std::span<char> modulePath, ModuleAddress& result) {
    Search search;
    search.address = address;
    dl_iterate_phdr(FindModule, &search);
    if (!search.found)
        return false;
    // The program itself has an empty name in the loader's list.
    char programPath[4096];
    const char* path = search.name;
    if (path == nullptr || path[0] == '\0') {
        // readlink writes no terminator, so one byte is kept back for it.
        const ssize_t length = readlink("/proc/self/exe", programPath, sizeof programPath - 1);
        if (length <= 0)
            return false;
        programPath[length] = '\0';
        path = programPath;
    }
    // The search below opens the full path, so a small caller buffer cuts what is reported but not
    // which file is read.
    CopyPath(path, modulePath);
    return FindSection(path, address - search.base, result);
}

} // namespace Orvel::Platform
