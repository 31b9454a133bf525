#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Orvel {

// One allocation still held.
struct LeakRecord {
    std::int32_t size = 0;
    std::string file;
    std::int32_t line = 0;
};

// The table of allocations still held and the report of them at exit ("mem_leaks.txt" in
// the current folder and the diagnostics channel). The report is written at destruction
// only while the report switch is on; the allocation hooks of the leak-report build feed
// the table and turn the switch on. Keys are whole addresses (64-bit).
class LeakReporter {
public:
    static constexpr const char* kReportFile = "mem_leaks.txt";

    LeakReporter();
    ~LeakReporter();
    LeakReporter(const LeakReporter&) = delete;
    LeakReporter& operator=(const LeakReporter&) = delete;

    void Track(std::uint64_t key, std::int32_t size, std::string_view file, std::int32_t line);
    void Untrack(std::uint64_t key);
    void SetReportSwitch(bool on) { mReportSwitch = on; }
    bool IsReady() const { return mReady; }

    // Writes the report stamped with the local time of `now`; nothing (not even the
    // diagnostics lines) when the file cannot be opened or the reporter is not ready.
    void WriteLeakReport(const std::string& path, std::time_t now);
    // The report's text.
    std::string FormatReport(std::time_t now);
    // What the diagnostics channel gets, line by line: the report after an empty line.
    static std::string DebuggerText(const std::string& report);

private:
    std::map<std::uint64_t, LeakRecord> mTable;
    std::recursive_mutex mLock;
    std::atomic<bool> mReady{false};
    std::atomic<bool> mReportSwitch{false};
    // The report's own allocations are not tracked (they would change the table it walks).
    bool mReporting = false;
};

} // namespace Orvel
