#include "platform/MappedFile.h"
#include "platform/Diagnostics.h"
#include "platform/crash/FaultSignals.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

class MappedFileTest : public ::testing::Test {
protected:
    MappedFileTest() { Platform::Diagnostics::SetEchoToStderr(false); }
    ~MappedFileTest() override { Platform::Diagnostics::SetEchoToStderr(true); }

    std::unique_ptr<Platform::MappedFile> Map(const std::filesystem::path& path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return nullptr;
        auto mapped = Platform::MappedFile::Map(file, path.c_str());
        std::fclose(file);
        return mapped;
    }

    TempFolder mFolder;
};

TEST_F(MappedFileTest, CopiesRangesInsideTheFileAndRefusesTheOthers) {
    auto mapped = Map(mFolder.Write("f.bin", "abcdef"));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->Size(), 6u);
    const struct {
        std::size_t offset;
        std::size_t count;
        std::uint8_t mask;
        bool copied;
        std::string bytes;
    } cases[] = {
        {0, 6, 0, true, "abcdef"},
        {2, 3, 0, true, "cde"},
        {5, 1, 0x20, true, "F"},
        {6, 0, 0, true, ""},
        {4, 3, 0, false, ""},
        {7, 0, 0, false, ""},
        {~std::size_t{0}, 2, 0, false, ""}, // offset + count wraps
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(c.count, 0);
        EXPECT_EQ(mapped->Copy(c.offset, out, c.mask), c.copied) << c.offset << "+" << c.count;
        if (c.copied) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.offset;
        }
    }
}

TEST_F(MappedFileTest, EmptyFileMapsWithNothingToCopy) {
    auto mapped = Map(mFolder.Write("empty.bin", ""));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->Size(), 0u);
    std::vector<std::uint8_t> one(1);
    EXPECT_TRUE(mapped->Copy(0, std::span<std::uint8_t>()));
    EXPECT_FALSE(mapped->Copy(0, one));
}

// Another program cuts the file short while it is mapped: copies from the lost pages fail,
// the ones still held succeed, and the process goes on.
TEST_F(MappedFileTest, FileCutShortUnderTheMappingFailsTheCopyInsteadOfCrashing) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::filesystem::path path = mFolder.Write("cut.bin", std::string(page * 4, 'z'));
    auto mapped = Map(path);
    ASSERT_NE(mapped, nullptr);
    std::filesystem::resize_file(path, page);
    std::vector<std::uint8_t> out(page);
    EXPECT_FALSE(mapped->Copy(page * 2, out));
    EXPECT_FALSE(mapped->Copy(page / 2, out)); // starts inside, runs into the lost page
    EXPECT_TRUE(mapped->Copy(0, out));
    EXPECT_EQ(out.front(), 'z');
    EXPECT_EQ(out.back(), 'z');
    // The handler is still in place for a second fault.
    EXPECT_FALSE(mapped->Copy(page * 3, out));
}

// The crash catcher, installed after the mapping, takes bus errors first: a copy's fault still
// fails only that copy and never reaches the crash report.
TEST_F(MappedFileTest, CrashCatcherInstalledLaterLeavesTheCopysFaultToTheCopy) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::filesystem::path path = mFolder.Write("late.bin", std::string(page * 2, 'y'));
    auto mapped = Map(path);
    ASSERT_NE(mapped, nullptr);
    static bool reported = false;
    ASSERT_TRUE(Platform::FaultSignals::Install([](const Platform::FaultRecord&) { reported = true; }));
    std::filesystem::resize_file(path, page);
    std::vector<std::uint8_t> out(page);
    const bool copied = mapped->Copy(page, out);
    Platform::FaultSignals::Restore();
    EXPECT_FALSE(copied);
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace Orvel::Test
