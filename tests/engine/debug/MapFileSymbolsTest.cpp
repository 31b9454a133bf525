#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/debug/CrashCatcher.h"
#include "engine/debug/MapFileSymbols.h"
#include "engine/debug/MapFileWriter.h"
#include "platform/crash/ModuleAddress.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

using Test::TempFolder;

// 80 characters: four line-number entries of 20 (number, section, offset).
std::string LineNumbers(int a, const char* sa, const char* oa, int b, const char* sb, const char* ob) {
    char text[96];
    std::snprintf(text, sizeof text, "%6d %4s:%8s%6d %4s:%8s%40s", a, sa, oa, b, sb, ob, "");
    return text;
}

MapFileSymbols Read(const std::string& text) {
    MapFileSymbols symbols;
    std::istringstream input(text);
    symbols.Read(input);
    return symbols;
}

const std::string kMap = " kavrin\n"
                         "\n"
                         "  Address         Publics by Value              Rva+Base       Lib:Object\n"
                         "\n"
                         " 0001:00000000       _ZN5Orvel4Game6UpdateEv    00401000 f   Game.obj\n"
                         " 0001:00000100       _ZN5Orvel4Game4DrawEv      00401100 f   Game.obj\n"
                         " 0001:00000200       plain_c_function           00401200 f   c.obj\n"
                         " 0002:00000010       _gTable                    00402010     data.obj\n"
                         "Line numbers for c:\\src\\Game.obj(c:\\src\\Game.cpp) segment .text\n"
                         "\n" +
                         LineNumbers(10, "0001", "00000000", 12, "0001", "00000010") + "\n";

TEST(MapFileSymbolsTest, ParseHexReadsDigitsOfEitherCase) {
    const struct {
        const char* text;
        bool ok;
        std::uint32_t value;
    } cases[] = {{"", true, 0},           {"1A", true, 26},   {"1a", true, 26},   {"00401000", true, 0x401000},
                 {"FFFFFFFF", true, ~0u}, {"12G4", false, 0}, {"0x10", false, 0}, {" 10", false, 0}};
    for (const auto& c : cases) {
        std::uint32_t value = 99;
        EXPECT_EQ(MapFileSymbols::ParseHex(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(MapFileSymbolsTest, ReadsPublicsAndLineNumbers) {
    const MapFileSymbols symbols = Read(kMap + " 0001:0000030Z       _broken  0 f\n"  // offset does not parse
                                               " 0001:00000300      x_noblank  0 f\n" // column 20 not blank
                                               " 0001:00000400       _endsWithoutBlank\n");
    ASSERT_EQ(symbols.Symbols().size(), 4u);
    EXPECT_EQ(symbols.Symbols().at({1, 0x100}), "_ZN5Orvel4Game4DrawEv");
    EXPECT_EQ(symbols.Symbols().at({2, 0x10}), "_gTable");
    ASSERT_EQ(symbols.Lines().size(), 2u);
    EXPECT_EQ(symbols.Lines().at({1, 0x10}).file, "c:\\src\\Game.cpp");
    EXPECT_EQ(symbols.Lines().at({1, 0x10}).line, 12);
}

TEST(MapFileSymbolsTest, ResolvesSectionOffsetAddresses) {
    const MapFileSymbols symbols = Read(kMap);
    const struct {
        const char* report;
        const char* resolved;
    } cases[] = {
        // a key itself: the name without a displacement, and its source line
        {"Logical Address: 0001:00000000\r\n",
         "Logical Address: Orvel::Game::Update()\r\n    c:\\src\\Game.cpp line 10 +0x0\r\n"},
        // between two symbols: the lower one and the distance
        {"at 0001:00000180 kavrin.exe", "at Orvel::Game::Draw()+0x80 kavrin.exe"},
        // an undecorated name stays as it is
        {"0001:00000204", "plain_c_function+0x4"},
        // above the last key of the table: unchanged
        {"0002:00000020", "0002:00000020"},
        // the entry below lies in another section: unchanged
        {"0002:00000000", "0002:00000000"},
        // colons after text that is not four hex digits
        {"Module: kavrin.exe\r\nEAX:00000000 Flags:00000246", "Module: kavrin.exe\r\nEAX:00000000 Flags:00000246"},
        // fewer than eight characters at the end of the report still parse
        {"0001:1", "Orvel::Game::Update()+0x1\r\n    c:\\src\\Game.cpp line 10 +0x1"},
    };
    for (const auto& c : cases) {
        std::string report = c.report;
        symbols.Resolve(report);
        EXPECT_EQ(report, c.resolved) << c.report;
    }
}

// Text made as it is read, `size` bytes of it: the prefix, then made(0), made(1) and so on.
// Counts what the reader took, so that a test sees how far a reading went.
class MadeText : public std::streambuf {
public:
    MadeText(std::string prefix, std::function<std::string(std::uint64_t)> made, std::uint64_t size)
        : mNext(std::move(prefix)), mMade(std::move(made)), mLeft(size) {}

    std::uint64_t Served() const { return mServed; }

protected:
    int_type underflow() override {
        mBlock.clear();
        while (mBlock.size() < 64 * 1024 && mLeft > 0) {
            if (mNext.empty())
                mNext = mMade(mIndex++);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(mNext.size(), mLeft));
            mBlock.append(mNext, 0, take);
            mNext.erase(0, take);
            mLeft -= take;
        }
        if (mBlock.empty())
            return traits_type::eof();
        mServed += mBlock.size();
        setg(mBlock.data(), mBlock.data(), mBlock.data() + mBlock.size());
        return traits_type::to_int_type(mBlock[0]);
    }

private:
    std::string mNext;
    std::function<std::string(std::uint64_t)> mMade;
    std::uint64_t mLeft;
    std::uint64_t mIndex = 0;
    std::uint64_t mServed = 0;
    std::string mBlock;
};

// A line without end (a file of zeros, say) is not read whole: the reading stops there.
TEST(MapFileSymbolsTest, ALineTooLongEndsTheReadingWithoutReadingIt) {
    MadeText text(
        kMap, [](std::uint64_t) { return std::string(64 * 1024, '\0'); }, 64ull * 1024 * 1024);
    std::istream input(&text);
    MapFileSymbols symbols;
    symbols.Read(input);
    EXPECT_EQ(symbols.Symbols().size(), 4u);
    EXPECT_EQ(symbols.Lines().size(), 2u);
    EXPECT_LE(text.Served(), 2u * 64 * 1024);
}

// A generated map: symbols of section 1 in a scrambled order, each key several times (the
// last name counts), a few in section 3, and source lines under changing headers.
std::string MadeMapLine(std::uint64_t i) {
    char line[160];
    if (i % 50 == 0) {
        std::snprintf(line, sizeof line, "Line numbers for m.obj(src%llu.cpp) segment .text\n",
                      static_cast<unsigned long long>(i / 50 % 7));
        return line;
    }
    const auto offset = static_cast<std::uint32_t>((i * 7919) % 20011 * 16);
    if (i % 50 == 1) {
        std::snprintf(line, sizeof line, "%6u 0001:%08X%6u 0001:%08X%40s\n", static_cast<unsigned>(i % 900), offset + 4,
                      static_cast<unsigned>(i % 700), offset + 8, "");
        return line;
    }
    const std::uint32_t section = i % 17 == 0 ? 3 : 1;
    std::snprintf(line, sizeof line, " %04X:%08X       f%llu_%u  00401000 f\n", section, offset,
                  static_cast<unsigned long long>(i), offset);
    return line;
}

// Reading for a report's addresses keeps a handful of entries however long the file is, stops
// at the byte limit, and rewrites those addresses as the whole table would.
TEST(MapFileSymbolsTest, AReadForAReportKeepsWhatItsAddressesNeedWithinTheLimit) {
    const std::string report = "Logical Address: 0001:00001000\r\n"
                               "0000000000000001 0000000000000002 0001:00001008 orvel\r\n"   // a key's line entry
                               "0000000000000003 0000000000000004 0001:00020005 orvel\r\n"   // between two keys
                               "0001:7FFFFFFF 0000:00000010 0002:00000100 0003:00004E20\r\n" // above, below, none
                               "0003:00000000 0001:00000000 EAX:00000000 Flags:00000246";
    constexpr std::uint64_t kLimit = 2 * 1024 * 1024;
    constexpr std::uint64_t kLong = 2ull * 1024 * 1024 * 1024;
    MadeText whole("", MadeMapLine, kLimit + 1000);
    std::istream wholeInput(&whole);
    MapFileSymbols everything;
    everything.Read(wholeInput, kLimit);
    std::string expected = report;
    everything.Resolve(expected);
    ASSERT_NE(expected, report);

    MadeText text("", MadeMapLine, kLong);
    std::istream input(&text);
    MapFileSymbols symbols;
    const std::vector<MapFileSymbols::AddressKey> addresses = MapFileSymbols::ReportAddresses(report);
    EXPECT_EQ(addresses.size(), 9u);
    symbols.KeepOnlyFor(addresses);
    symbols.Read(input, kLimit);
    EXPECT_TRUE(symbols.Cut());
    EXPECT_LE(text.Served(), kLimit + 128 * 1024);
    EXPECT_LE(symbols.Symbols().size(), 2 * (addresses.size() + 1));
    EXPECT_LE(symbols.Lines().size(), 2 * (addresses.size() + 1));
    std::string resolved = report;
    symbols.Resolve(resolved);
    EXPECT_EQ(resolved, expected);
    EXPECT_FALSE(Read(kMap).Cut());
}

// The tools run beside the game, whose map file names other functions at the same addresses:
// a crash report reads the map file of the program that crashed, or none.
TEST(MapFileSymbolsTest, AProgramReadsOnlyItsOwnMapFile) {
    TempFolder folder;
    folder.Write("orvel.map", kMap);
    const std::filesystem::path tool = folder.Path() / "tools" / "gameplayer";
    const std::string crash = "Logical Address: 0001:00000180\r\n";
    const std::string named = "Logical Address: Orvel::Game::Draw()+0x80\r\n";

    EXPECT_EQ(MapFileSymbols::FindMapFile(folder.Path(), "/any/where/orvel"), folder.Path() / "orvel.map");
    EXPECT_FALSE(MapFileSymbols::FindMapFile(folder.Path(), tool));
    std::string report = crash;
    CrashCatcher::ResolveMapFileSymbols(report, tool, folder.Path());
    EXPECT_EQ(report, crash) << "the game's map file is not the tool's";

    folder.Write("tools/gameplayer.map", kMap);
    report = crash;
    CrashCatcher::ResolveMapFileSymbols(report, tool, folder.Path());
    EXPECT_EQ(report, named) << "the map file beside the program";

    report = crash;
    CrashCatcher::ResolveMapFileSymbols(report, folder.Path() / "orvel", folder.Path());
    EXPECT_EQ(report, named) << "the game's own map file in the working folder";
}

[[gnu::noinline]] int KnownFunctionForTheMap(int value) {
    return value * 3 + 1;
}

// The map made from this program's own symbols names a function at the section:offset the
// fault path computes for an address in it.
TEST(MapFileWriterTest, MapOfTheRunningProgramNamesItsFunctions) {
    std::vector<MapSymbol> symbols;
    std::string error;
    ASSERT_TRUE(MapFileWriter::ReadProgramSymbols("/proc/self/exe", symbols, error)) << error;
    ASSERT_FALSE(symbols.empty());
    std::ostringstream map;
    MapFileWriter::Write(map, "engine_debug_tests", symbols);
    const MapFileSymbols read = Read(map.str());

    const auto address = reinterpret_cast<std::uint64_t>(&KnownFunctionForTheMap) + 2;
    char module[512];
    Platform::ModuleAddress located;
    ASSERT_TRUE(Platform::FindModuleAddress(address, module, located));
    EXPECT_NE(std::string(module).find("engine_debug_tests"), std::string::npos) << module;
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%08X", located.section, located.offset);
    std::string report = text;
    read.Resolve(report);
    EXPECT_EQ(report, "Orvel::(anonymous namespace)::KnownFunctionForTheMap(int)+0x2");
    EXPECT_EQ(KnownFunctionForTheMap(1), 4);
}

TEST(MapFileWriterTest, RefusesFilesThatAreNoProgram) {
    TempFolder folder;
    std::vector<MapSymbol> symbols;
    std::string error;
    EXPECT_FALSE(MapFileWriter::ReadProgramSymbols(folder.Write("x", "not elf"), symbols, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(MapFileWriter::ReadProgramSymbols(folder.Path() / "missing", symbols, error));
}

} // namespace
} // namespace Orvel
