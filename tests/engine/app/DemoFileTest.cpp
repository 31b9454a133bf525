/*
 * Checks the demo file format byte by byte and the file handling around it. Serialize and Parse
 * are held against hand-built bytes, a version 1 layout and damaged copies of one sample. Save,
 * Load and CanWrite then work on real paths in temporary folders, including a pipe, an oversized
 * file and a save that is cut short. Failures come back as false with an error text, and several
 * texts are compared word for word, so rewording one breaks tests here.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/DemoFile.h"
#include "engine/common/Buffer.h"
#include "support/FinishesWithin.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

namespace Orvel::Test {

namespace {

// The rejection cases patch the serialised sample at fixed offsets and cut its three stream bytes
// by count, so another version text, marker or stream length needs new numbers there.
DemoFile SampleFile() {
    DemoFile file;
    file.seed = 0x12345678;
    file.productVersion = "1.2.3";
    file.markers = {{"start", 0}, {"shop", 640}};
    file.demoLength = 1234;
    file.stream = {0x10, 0x20, 0x30};
    return file;
}

// Writes the lowest byte first by shifting, so the result does not depend on the byte order of the
// machine: 1234 in four bytes gives D2 04 00 00.
void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TEST(DemoFile, LayoutIsMagicVersionSeedVersionTextMarkersLengthStream) {
    const std::vector<std::uint8_t> bytes = SampleFile().Serialize();
    // Magic, format version 2 and seed take four bytes each, lowest first; the version text has a
    // two-byte length in front and no terminator.
    std::vector<std::uint8_t> expected = {0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 5, 0};
    expected.insert(expected.end(), {'1', '.', '2', '.', '3'});
    // The file stores the block's byte length ahead of the block, so the block is built on its own
    // first and measured.
    Buffer markers;
    markers.PutInt32(2);
    markers.PutString("start");
    markers.PutInt32(0);
    markers.PutString("shop");
    markers.PutInt32(640);
    PutLittle(expected, static_cast<std::uint32_t>(markers.DataSizeBytes()), 4);
    expected.insert(expected.end(), markers.DataStart(), markers.DataStart() + markers.DataSizeBytes());
    PutLittle(expected, 1234, 4);
    // The event stream has no length field: it is whatever remains up to the end of the file.
    expected.insert(expected.end(), {0x10, 0x20, 0x30});
    EXPECT_EQ(bytes, expected);

    DemoFile read;
    std::string error;
    ASSERT_TRUE(read.Parse(bytes, "1.2.3", error)) << error;
    EXPECT_EQ(read.seed, 0x12345678u);
    EXPECT_EQ(read.markers, SampleFile().markers);
    EXPECT_EQ(read.demoLength, 1234);
    EXPECT_EQ(read.stream, SampleFile().stream);
}

// A version 1 file goes from the version text straight to the demo length. Read by the version 2
// layout, the 50 here would be taken for the size of a marker block.
TEST(DemoFile, VersionOneFileHasNoMarkerBlock) {
    std::vector<std::uint8_t> bytes;
    PutLittle(bytes, DemoFile::kMagic, 4);
    PutLittle(bytes, 1, 4);
    PutLittle(bytes, 77, 4);
    PutLittle(bytes, 1, 2);
    bytes.push_back('v');
    PutLittle(bytes, 50, 4);
    bytes.push_back(0xAB);
    DemoFile read;
    std::string error;
    ASSERT_TRUE(read.Parse(bytes, "v", error)) << error;
    EXPECT_TRUE(read.markers.empty());
    EXPECT_EQ(read.demoLength, 50);
    EXPECT_EQ(read.stream, (std::vector<std::uint8_t>{0xAB}));
}

// The damage is done in place to a fresh copy of the sample's bytes, and the text must then match
// the parser's error exactly.
struct RejectCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* text;
};

class DemoFileRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(DemoFileRejectTest, DamagedFileIsRefusedWithItsText) {
    std::vector<std::uint8_t> bytes = SampleFile().Serialize();
    GetParam().damage(bytes);
    DemoFile read;
    std::string error;
    EXPECT_FALSE(read.Parse(bytes, "1.2.3", error));
    EXPECT_EQ(error, GetParam().text);
}

// Offsets in the sample: version text at 14, marker length at 19, markers from 23.
INSTANTIATE_TEST_SUITE_P(
    Rejections, DemoFileRejectTest,
    ::testing::Values(RejectCase{"OtherMagic", [](auto& b) { b[0] = 0x89; }, "Invalid demo file."},
                      RejectCase{"Empty", [](auto& b) { b.clear(); }, "Invalid demo file."},
                      RejectCase{"CutInMagic", [](auto& b) { b.resize(3); }, "Invalid demo file."},
                      RejectCase{"CutInVersionText", [](auto& b) { b.resize(16); }, "Invalid demo file."},
                      RejectCase{"OtherProductVersion", [](auto& b) { b[18] = '4'; },
                                 "This demo file appears to be for '1.2.4'"},
                      RejectCase{"MarkerBlockReachesTheEnd",
                                 [](auto& b) {
                                     // The size now covers all that follows the size field, so the
                                     // block itself still fits but nothing is left for the demo
                                     // length and the events.
                                     const auto rest = static_cast<std::uint32_t>(b.size() - 23);
                                     for (int i = 0; i < 4; ++i)
                                         b[19 + i] = static_cast<std::uint8_t>(rest >> (8 * i));
                                 },
                                 "Invalid demo file."},
                      RejectCase{"HugeMarkerBlock", [](auto& b) { b[22] = 0xFF; }, "Invalid demo file."},
                      RejectCase{"MoreMarkersThanTheBlockHolds", [](auto& b) { b[23] = 9; }, "Invalid demo file."},
                      RejectCase{"NoEventBytes", [](auto& b) { b.resize(b.size() - 3); }, "Invalid demo file."},
                      RejectCase{"CutInDemoLength", [](auto& b) { b.resize(b.size() - 5); }, "Invalid demo file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFile, ProductVersionIsReadOnlyTo255Bytes) {
    DemoFile file = SampleFile();
    // Parse takes in just the first 255 characters and compares those with the full 300, so even
    // the text that was written does not match. A product version has to stay within 255
    // characters.
    file.productVersion = std::string(300, 'x');
    DemoFile read;
    std::string error;
    EXPECT_FALSE(read.Parse(file.Serialize(), file.productVersion, error));
    EXPECT_EQ(error, "This demo file appears to be for '" + std::string(255, 'x') + "'");
}

TEST(DemoFile, SaveAndLoadThroughTheFileSystem) {
    TempFolder folder;
    const std::string path = (folder.Path() / "run.dmo").string();
    std::string error;
    ASSERT_TRUE(SampleFile().Save(path, error)) << error;
    DemoFile read;
    ASSERT_TRUE(read.Load(path, "1.2.3", error)) << error;
    EXPECT_EQ(read.stream, SampleFile().stream);

    // A missing file gets a text of its own with the path in it, unlike a damaged one.
    EXPECT_FALSE(read.Load(path + ".none", "1.2.3", error));
    EXPECT_EQ(error, "Demo file not found: " + path + ".none");
}

// A save that stops part way (here at the file size limit, as a full disk or a kill would stop
// it) leaves the previous recording whole.
TEST(DemoFile, ASaveThatStopsPartWayKeepsThePreviousRecording) {
    TempFolder folder;
    const std::string path = (folder.Path() / "run.dmo").string();
    std::string error;
    ASSERT_TRUE(SampleFile().Save(path, error)) << error;
    const std::string before = TempFolder::Read(path);
    DemoFile longer = SampleFile();
    // 64 KiB of further events take the file far beyond the 4096 bytes the child may write, so the
    // save cannot complete.
    for (int i = 0; i < 64 * 1024; ++i)
        longer.stream.push_back(static_cast<std::uint8_t>(i));
    // The size limit applies to a whole process, and an ordinary process cannot raise a lowered
    // hard limit again. The save therefore runs in a child, and the test process keeps its own
    // limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write fails with an error instead, and Save can return false.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string childError;
        // _exit skips the exit handlers and buffers the child copied from the test process, which
        // would otherwise run or be flushed twice. The exit code carries the result back.
        _exit(longer.Save(path, childError) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save says it failed";
    EXPECT_EQ(TempFolder::Read(path), before);
}

// A file beyond the limit is refused before it is read whole, though its start is a recording.
TEST(DemoFile, FilesBeyondTheLimitAreRefused) {
    TempFolder folder;
    const std::string path = (folder.Path() / "run.dmo").string();
    std::string error;
    ASSERT_TRUE(SampleFile().Save(path, error)) << error;
    DemoFile read;
    // Growing the file fills it with zeros, which count as event bytes: at exactly the limit it
    // still loads, and one byte more is refused.
    std::filesystem::resize_file(path, DemoFile::kMaxFileBytes);
    EXPECT_TRUE(read.Load(path, "1.2.3", error)) << error;
    std::filesystem::resize_file(path, DemoFile::kMaxFileBytes + 1);
    EXPECT_FALSE(read.Load(path, "1.2.3", error));
    EXPECT_EQ(error, "Invalid demo file.");
}

// A first recording goes into a data folder that does not exist yet: saving and the check
// at start make it. A folder that cannot be made (a file in its place) is reported.
// A named pipe given as the demo file is refused at once, for playing and for recording: an open
// of it would wait for ever, before any window, past the signal that ends the program.
TEST(DemoFile, ANamedPipeIsRefusedWithoutWaiting) {
    TempFolder folder;
    const std::filesystem::path pipe = folder.Path() / "run.dmo";
    ASSERT_TRUE(MakeNamedPipe(pipe));
    DemoFile demo;
    // Both results start as true, so a call that did not set its result would fail the checks for
    // false.
    bool loaded = true;
    bool writable = true;
    std::string loadError;
    std::string writeError;
    ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60), [&] { loaded = demo.Load(pipe.string(), "1.0", loadError); }));
    ASSERT_TRUE(
        FinishesWithin(std::chrono::seconds(60), [&] { writable = DemoFile::CanWrite(pipe.string(), writeError); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loadError, "Demo file is not a readable file: " + pipe.string());
    EXPECT_FALSE(writable);
    EXPECT_EQ(writeError, "The demo cannot be saved to " + pipe.string() + ": it is not a file");
    // The refusal must leave the pipe in place, neither removed nor replaced by a recording.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST(DemoFile, MissingFoldersAreMadeAndAFolderThatCannotBeIsReported) {
    TempFolder folder;
    // Puts a file where the second case needs a folder. The temporary stream closes at the end of
    // the statement, so the file is there before the loop.
    std::ofstream(folder.Path() / "plain") << "x";
    struct Case {
        const char* relative;
        bool writable;
    };
    for (const Case c : {Case{"new/deeper/run.dmo", true}, Case{"plain/run.dmo", false}}) {
        SCOPED_TRACE(c.relative);
        const std::filesystem::path path = folder.Path() / c.relative;
        std::string checkError;
        // The check comes before the save, so in the first case it is the check that meets the
        // missing folders.
        EXPECT_EQ(DemoFile::CanWrite(path.string(), checkError), c.writable);
        // Below a plain file, exists answers false and does not throw, because "not a directory"
        // counts as not found.
        EXPECT_FALSE(std::filesystem::exists(path)) << "the check leaves no file";
        std::string saveError;
        EXPECT_EQ(SampleFile().Save(path.string(), saveError), c.writable);
        EXPECT_EQ(std::filesystem::exists(path), c.writable);
        // Result and text must agree: the text stays empty on success and is filled on failure.
        EXPECT_EQ(checkError.empty(), c.writable) << checkError;
        EXPECT_EQ(saveError.empty(), c.writable) << saveError;
        if (!c.writable) {
            EXPECT_NE(saveError.find(path.string()), std::string::npos);
        }
    }
}

} // namespace

} // namespace Orvel::Test
