#pragma once

#include <filesystem>

#include <sys/stat.h>

namespace Orvel::Test {

// Makes a named pipe at the path (and its folders) with nothing at its other end: an open of it
// that waits for the other end waits for ever, so a test runs such a call within a bound.
inline bool MakeNamedPipe(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return mkfifo(path.c_str(), 0600) == 0;
}

} // namespace Orvel::Test
