#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
