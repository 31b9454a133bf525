#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace Orvel::Platform {

// Every file that comes from outside the program (data, fonts, demos, lists a user may replace)
// is opened through these: only a regular file is opened. A named pipe, a device or a socket in
// a file's place would hold the open or its reads for ever (and a signal does not end an open
// that waits for a pipe's other end), so the open never waits, and anything but a regular file
// is refused with the reason logged: errno is then EISDIR for a folder and EINVAL for the rest.

// open(2) with its flags and mode; the descriptor, or -1.
int OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0666);

// fopen(3) with its modes ("rb", "r+b", "wb", "ab", "a+" ...); null when refused or failed.
std::FILE* OpenRegularStream(const std::filesystem::path& path, const char* mode);

// The whole of a regular file of at most maxBytes; nothing when it is missing, of another kind,
// larger (the reason logged) or cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace Orvel::Platform
