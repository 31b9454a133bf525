/*
 * Keeps one record per address still held and turns the table into text for a file and the
 * diagnostics channel. Track and Untrack maintain the table while the object lives, and the
 * destructor reports what is left. The lock is recursive because WriteLeakReport calls
 * FormatReport while holding it, and because an allocation made during a report can re-enter Track
 * or Untrack on the same thread, where mReporting turns it away.
 */
#include "engine/debug/LeakReporter.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/common/StringFormatting.h"
#include "platform/Diagnostics.h"
#include "platform/RegularFile.h"

namespace Orvel {

namespace {

constexpr const char* kSeparator = "-----------------------------------------------------------\n";

// The C runtime's text form of the local time (asctime's: the day of the month padded with a
// space, "Jan  5"), with its own line end.
std::string TimeText(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

} // namespace

LeakReporter::LeakReporter() {
    mReady = true;
}

LeakReporter::~LeakReporter() {
    if (mReportSwitch)
        WriteLeakReport(kReportFile, std::time(nullptr));
    // Cleared only after the report, since WriteLeakReport returns at once when the reporter is
    // not ready.
    mReady = false;
}

void LeakReporter::Track(std::uint64_t key, std::int32_t size, std::string_view file, std::int32_t line) {
    if (!mReady)
        return;
    std::lock_guard guard(mLock);
    if (mReporting)
        return;
    // A key seen again replaces its old record. The node and the file text allocate here while
    // mReporting is false; the hooks keep that from recursing by setting tInsideHook around the
    // call.
    mTable[key] = LeakRecord{size, std::string(file), line};
}

void LeakReporter::Untrack(std::uint64_t key) {
    if (!mReady)
        return;
    std::lock_guard guard(mLock);
    if (mReporting)
        return;
    mTable.erase(key);
}

std::string LeakReporter::FormatReport(std::time_t now) {
    std::lock_guard guard(mLock);
    mReporting = true;
    std::string text = "Memory Leak Report for " + TimeText(now) + "\n";
    std::int32_t total = 0;
    // The map orders the lines by address, not by time of allocation.
    for (const auto& [key, record] : mTable) {
        text += FormatString("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line, record.size,
                             record.size > 1 ? "s" : "");
        total += record.size;
    }
    text += kSeparator;
    // The division drops the remainder: 1536 bytes show as 1KB, 1000 bytes as 0KB.
    text += FormatString("Total Unfreed: %d bytes (%dKB)\n\n", total, total / 1024);
    mReporting = false;
    return text;
}

std::string LeakReporter::DebuggerText(const std::string& report) {
    return "\n" + report;
}

void LeakReporter::WriteLeakReport(const std::string& path, std::time_t now) {
    if (!mReady)
        return;
    // Held for the whole report: a recorder on another thread waits for it.
    std::lock_guard guard(mLock);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Platform::OpenRegularStream(path, "wt"), &std::fclose);
    if (!file)
        return;
    const std::string text = FormatReport(now);
    std::fputs(text.c_str(), file.get());
    // FormatReport cleared the flag on its return, so it is set again for the strings built while
    // logging.
    mReporting = true;
    std::istringstream lines(DebuggerText(text));
    for (std::string line; std::getline(lines, line);)
        Platform::Diagnostics::Log(line);
    mReporting = false;
}

} // namespace Orvel
