#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace Orvel::Platform {

// Writes a file whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once everything is written and on disk; the folder is synced
// after the rename, so that a power cut cannot undo the rename either. A writer dropped
// before Commit removes its temporary file and leaves the target as it was, so an interrupted
// or failed write never leaves a broken file behind. Failures are logged to the diagnostics
// channel.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file.
    [[nodiscard]] bool Open();
    // The temporary file, for libraries that write through stdio; null unless open.
    std::FILE* File() const { return mFile; }
    // A failed write drops the temporary file: Commit then fails too.
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
    // Flushes the temporary file to disk and renames it over the target.
    [[nodiscard]] bool Commit();

    const std::filesystem::path& TemporaryPath() const { return mTemporary; }
    // Why the last step failed ("write /x/y.tmp: No space left on device"); empty after success.
    const std::string& Error() const { return mError; }

    // Makes a rename or creation of a file in the folder durable; false (logged) when it failed.
    [[nodiscard]] static bool SyncFolder(const std::filesystem::path& folder);
    // Creates the temporary file at the path, new and empty, for writing; whatever stands at the
    // path (the temporary of a killed run, or a link or file someone left there) is removed first
    // by its name, never followed, and a file that appears meanwhile is not opened. The
    // descriptor, or -1 with the step and the reason in `why` (not logged).
    [[nodiscard]] static int CreateTemporary(const std::filesystem::path& temporary, unsigned mode, std::string& why);

private:
    void Discard();
    bool Failed(const std::string& step, const std::string& reason);
    bool NotOpen();

    std::filesystem::path mTarget;
    std::filesystem::path mTemporary;
    std::FILE* mFile = nullptr;
    std::string mError;
};

} // namespace Orvel::Platform
