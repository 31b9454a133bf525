// Pak archives: the directory and every entry's reads, seeks and line reads.
#include "engine/files/PakInterface.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One file serves the whole process and is rewritten with each input.
    static const Orvel::Fuzz::InputFile input("fuzz.pak");
    if (!input.Write(data, size))
        return 0;
    Orvel::PakInterface pak;
    if (!pak.AddPakFile(input.Path()))
        return 0;
    // The names are copied first, so no entry is opened or read while the directory is being
    // iterated.
    std::vector<std::string> names;
    for (const auto& entry : pak.Directory())
        names.push_back(entry.second.name);
    std::uint8_t block[512];
    char line[64];
    for (const std::string& name : names) {
        Orvel::PakFileHandle* file = pak.OpenFile(name, "rb");
        if (file == nullptr)
            continue;
        // Items of 3 bytes don't divide the block evenly: 512 / 3 gives 170 items, or 510 bytes a
        // call.
        while (pak.Read(block, 3, sizeof block / 3, file) > 0) {
        }
        // For an entry shorter than seven bytes this asks for a position before its start.
        pak.Seek(file, -7, SEEK_END);
        while (pak.GetChar(file) >= 0) {
            // The next GetChar takes the pushed-back character again, so the loop still moves on
            // to the end.
            pak.UngetChar('x', file);
            pak.GetChar(file);
        }
        pak.Seek(file, 0, SEEK_SET);
        while (pak.ReadLine(line, sizeof line, file) != nullptr) {
        }
        pak.AtEnd(file);
        pak.CloseFile(file);
    }
    Orvel::PakFindData found;
    if (Orvel::PakFindState* search = pak.FindFirst("*.*", found)) {
        // The cap ends the search after 64 further matches, however large the directory is.
        for (int i = 0; i < 64 && pak.FindNext(search, found); ++i) {
        }
        pak.FindClose(search);
    }
    return 0;
}
