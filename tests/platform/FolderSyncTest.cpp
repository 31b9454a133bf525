// The atomic writers sync the folder after the rename, or a power cut can undo the rename. The
// program's fsync is taken over here to see which files and folders reach the disk.
#include "platform/AtomicFileWriter.h"
#include "platform/SettingsStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex gSyncedLock;
std::set<std::pair<dev_t, ino_t>> gSyncedFolders;

} // namespace

extern "C" int fsync(int fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::lock_guard lock(gSyncedLock);
        gSyncedFolders.insert({info.st_dev, info.st_ino});
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace Orvel::Test {
namespace {

bool FolderWasSynced(const std::filesystem::path& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return false;
    const std::lock_guard lock(gSyncedLock);
    return gSyncedFolders.count({info.st_dev, info.st_ino}) != 0;
}

TEST(FolderSync, EveryAtomicWriterSyncsTheFolderOfTheFileItReplaced) {
    TempFolder writerFolder;
    TempFolder settingsFolder;
    {
        // Folders of earlier tests were synced, and a new folder may reuse their numbers.
        const std::lock_guard lock(gSyncedLock);
        gSyncedFolders.clear();
    }
    Platform::AtomicFileWriter writer(writerFolder.Path() / "out.bin");
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(bytes));
    EXPECT_FALSE(FolderWasSynced(writerFolder.Path())) << "not before the rename";
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(FolderWasSynced(writerFolder.Path()));

    Platform::SettingsStore store(settingsFolder.Path() / "settings.reg");
    ASSERT_TRUE(store.WriteDword("MusicVolume", 50));
    EXPECT_TRUE(FolderWasSynced(settingsFolder.Path()));
}

} // namespace
} // namespace Orvel::Test
