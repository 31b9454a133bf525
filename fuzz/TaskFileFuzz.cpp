#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInputFile.h"
#include "game/objects/IniReader.h"
#include "game/world/cTask.h"

// Task files are read once at start-up: any content gives a record, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Orvel::Fuzz::InputFile file("task.ini");
    if (!file.Write(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The game opens its task files by relative name.
    std::filesystem::current_path(std::filesystem::path(file.Path()).parent_path());
    Orvel::cTask task;
    task.Read("task.ini", u":");
    if (task.goals.size() > 3)
        __builtin_trap();
    Orvel::IniFileFreeCache();
    std::filesystem::current_path(previous);
    return 0;
}
