#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// The value a marked literal now has, once a reparse stored one.
struct ModValBox {
    bool set = false;
    std::int32_t intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
};

// A marked value's record in the program's memory: a state byte (nonzero until a box is
// attached), the box's address (64-bit, unaligned), the marker, then the source file name
// directly followed by "<id>,<line>" and a NUL.
inline constexpr std::size_t kModValBoxOffset = 1;
inline constexpr std::size_t kModValMarkerOffset = 9;
inline constexpr std::string_view kModValMarker = "ORVELMODVAL";

struct ModValEntry {
    char* record = nullptr;
    std::int32_t line = 0;
};

struct ModValFile {
    bool used = false;
    std::map<std::int32_t, ModValEntry> entries; // by id
};

// What a reparse needs of the program: its executable, file times, message boxes and the
// memory to search for records.
struct ModValEnvironment {
    std::string executablePath;
    std::function<std::int64_t(const std::string& path)> fileTime;
    std::function<void(const std::string& text, const std::string& caption, bool warning)> message;
    // Runs of the program's image memory in address order.
    std::function<std::vector<std::span<char>>()> memoryRuns;
};

// The modifiable values: literals written M(...) (or M1 to M9) in the source, found in the
// program's memory by their records and re-read from their source files on demand.
class ModValTool {
public:
    // The process's tool (its registry, constants and newest file time).
    static ModValTool& Process();

    // Re-reads every used source file and stores the literals of its markers; true when
    // some used file was written after the newest time seen before. Errors and "no
    // change" are shown as messages.
    bool Reparse(const ModValEnvironment& environment);
    // The accessor's first use of a record: its file takes part in reparses.
    ModValBox* Register(char* record);

    // The readable mappings of the program and its libraries, joined where they touch, in
    // address order.
    static std::vector<std::span<char>> ImageMemoryRuns();
    // Searches the runs in order and stops after the first one that holds records.
    void ScanMemory(std::span<const std::span<char>> runs);
    bool ScanRun(std::span<char> run);

    static const char* FindMarker(std::span<const char> run, const char* searchStart);
    // Splits "<file><id>,<line>" in place; false (text unchanged) when it does not end so.
    static bool SplitNumbers(std::string& text, std::int32_t* id, std::int32_t* line);
    // The literal that follows an opening parenthesis.
    static bool ParseString(const char* text, std::string& value);
    static bool ParseInt(const char* text, std::int32_t& value, const std::map<std::string, std::int32_t>& constants);
    static bool ParseDouble(const char* text, double& value);

    std::map<std::string, ModValFile>& Registry() { return mRegistry; }
    std::int64_t NewestTime() const { return mNewestTime; }
    static ModValBox* BoxOf(const char* record);

private:
    class LineScanner;

    ModValBox* AttachBox(char* record);
    // False after the error was shown.
    bool ReparseFile(const std::string& name, ModValFile& file, const ModValEnvironment& environment);

    std::map<std::string, ModValFile> mRegistry;
    std::map<std::string, std::int32_t> mConstants;
    std::int64_t mNewestTime = 0;
    std::vector<std::unique_ptr<ModValBox>> mBoxes;
};

} // namespace Orvel
