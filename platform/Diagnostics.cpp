/*
 * Formats one line per event and sends it to stderr and to an append-mode log file that is rotated
 * by size. One process-wide Channel holds the stream, path, limit and echo flag, and the functions
 * that touch it lock its mutex first. Log builds its line before locking, then opens the file if
 * needed, rotates it if the line would not fit, and writes. OpenIfNeeded and RotateIfFull take no
 * lock themselves and rely on the caller holding it.
 */
#include "platform/Diagnostics.h"

#include "platform/UserFolders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

namespace Orvel::Platform {

namespace {

struct Channel {
    // Not recursive: code that runs while it is held must not call back into Log.
    std::mutex mutex;
    // Set but empty means no file, either by request or because opening failed.
    std::optional<std::filesystem::path> logFile; // unset: not yet chosen
    std::ofstream stream;
    std::uintmax_t written = 0; // the size of the open file
    std::uintmax_t limit = Diagnostics::kDefaultLogLimit;
    bool echo = true;
};

Channel& TheChannel() {
    static Channel channel;
    return channel;
}

std::filesystem::path DefaultLogFile() {
    if (const char* chosen = std::getenv("ORVEL_DIAGNOSTICS_LOG"))
        return chosen;
    return UserFolders().DataFolder("Orvel") / "diagnostics.log";
}

std::string Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Stamp runs outside the channel's lock, so the broken-down time goes into a local buffer, not
    // the shared one of localtime.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char withMillis[48];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03d", text, static_cast<int>(millis));
    return withMillis;
}

// Opens the file on first use; a file that cannot be opened leaves stderr as the only copy.
void OpenIfNeeded(Channel& channel) {
    if (!channel.logFile)
        channel.logFile = DefaultLogFile();
    if (channel.stream.is_open() || channel.logFile->empty())
        return;
    // A failure here or in the open below stores an empty path, so later lines skip the file
    // instead of failing again each time.
    if (!UserFolders().MakeFolder(channel.logFile->parent_path())) {
        channel.logFile = std::filesystem::path();
        return;
    }
    channel.stream.open(*channel.logFile, std::ios::app);
    if (!channel.stream) {
        channel.logFile = std::filesystem::path();
        return;
    }
    std::error_code error;
    // Appending continues an earlier file, so its existing size counts toward the limit.
    channel.written = std::filesystem::file_size(*channel.logFile, error);
    if (error)
        channel.written = 0;
}

// The full file becomes "<file>.1"; writing goes on in a new one.
void RotateIfFull(Channel& channel, std::size_t adding) {
    // With limit 100, 80 written and 30 to add, 110 is too much and the file rotates. An empty
    // file takes even an oversized line, since rotating would gain no room.
    if (channel.written + adding <= channel.limit || channel.written == 0)
        return;
    channel.stream.close();
    std::filesystem::path older = *channel.logFile;
    older += ".1";
    std::error_code error;
    std::filesystem::rename(*channel.logFile, older, error);
    // After a failed rename the full file still has its old name, so it is appended to; truncating
    // would lose its lines.
    channel.stream.open(*channel.logFile, error ? std::ios::app : std::ios::trunc);
    channel.written = 0;
    if (error)
        channel.written = std::filesystem::file_size(*channel.logFile, error);
}

} // namespace

void Diagnostics::Log(std::string_view text) {
    std::ostringstream line;
    line << Stamp() << " [" << std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000 << "] " << text
         << '\n';
    const std::string out = line.str();
    Channel& channel = TheChannel();
    const std::lock_guard<std::mutex> lock(channel.mutex);
    if (channel.echo)
        std::fputs(out.c_str(), stderr);
    OpenIfNeeded(channel);
    if (!channel.stream.is_open())
        return;
    RotateIfFull(channel, out.size());
    channel.stream << out << std::flush;
    channel.written += out.size();
}

bool Diagnostics::Fail(std::string_view call, std::string_view reason) {
    std::string text(call);
    text += ": ";
    text += reason.empty() ? std::string_view("unknown reason") : reason;
    Log(text);
    return false;
}

void Diagnostics::SetLogFile(const std::filesystem::path& path) {
    Channel& channel = TheChannel();
    const std::lock_guard<std::mutex> lock(channel.mutex);
    // The next Log sees the closed stream and opens the new path.
    channel.stream.close();
    channel.logFile = path;
}

std::filesystem::path Diagnostics::GetLogFile() {
    Channel& channel = TheChannel();
    const std::lock_guard<std::mutex> lock(channel.mutex);
    if (!channel.logFile)
        channel.logFile = DefaultLogFile();
    return *channel.logFile;
}

void Diagnostics::SetLogLimit(std::uintmax_t bytes) {
    Channel& channel = TheChannel();
    const std::lock_guard<std::mutex> lock(channel.mutex);
    // Takes effect at the next Log.
    channel.limit = bytes;
}

void Diagnostics::SetEchoToStderr(bool echo) {
    Channel& channel = TheChannel();
    const std::lock_guard<std::mutex> lock(channel.mutex);
    channel.echo = echo;
}

} // namespace Orvel::Platform
