/*
 * Checks an address as plain text, then starts the program as a child process with it as the one
 * argument. Open returns once the child is started; a detached thread waits for it, holding only
 * the pid, so it may outlive the UrlOpener.
 */
#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace Orvel::Platform {

namespace {

// Lowers only the text, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    constexpr std::size_t kLongest = 4096;
    if (url.size() > kLongest)
        return false;
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;
    for (const char c : url) {
        // Unsigned, so bytes from 0x80 up pass; as negative signed chars they would count as below
        // 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) const {
    if (!IsOpenable(url))
        return false;
    // The argument vector wants writable, null-terminated strings, hence a copy of both.
    std::string program = mProgram;
    std::string argument(url);
    std::vector<char*> argv = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap it in the background so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace Orvel::Platform
