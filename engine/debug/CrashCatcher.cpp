/*
 * Catches a fault, builds a text report of it and hands that to the crash window. Constructing
 * gCrashCatcher installs OnFault through FaultSignals; a fault then passes CrashGuard, starts a
 * watchdog, and runs BuildReport, WriteCrashFile and the demo preparation before the window is
 * shown. BuildReport gathers the exception, module, stack, register and system lines, and finally
 * puts map file names in place of addresses. The host is optional throughout: without one the
 * report only lacks its lines and the clipboard. The demo path and attach flag are left in
 * globals.
 */
#include "engine/debug/CrashCatcher.h"

#include "engine/debug/CrashGuard.h"
#include "engine/debug/CrashReportHost.h"
#include "engine/debug/CrashReportState.h"
#include "engine/debug/CrashReportText.h"
#include "engine/debug/CrashWindowLauncher.h"
#include "engine/debug/ExceptionNames.h"
#include "engine/debug/HTTPTransfer.h"
#include "engine/debug/MapFileSymbols.h"
#include "platform/crash/FaultSignals.h"
#include "platform/crash/ModuleAddress.h"
#include "platform/crash/StackWalk.h"
#include "platform/crash/SystemDescription.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Orvel {

// Atomic because a fault on one thread may read it while another attaches or detaches the host.
std::atomic<CrashReportHost*> gCrashReportApp{nullptr};
std::string gCrashErrorTitle;
std::string gCrashErrorText;
std::string gCrashUserText;
std::string gCrashDemoPath;
bool gCrashAttachDemo = false;
std::string gReportServer;
HTTPTransfer gHTTPTransfer;

namespace {

CrashGuard gGuard;
std::atomic<int> gFaultSignal{0};
// What the report says of the machine, asked before any fault.
Platform::SystemDescription gSystem;

// A crash path that hangs (a lock held by the faulting code) still ends the process.
constexpr unsigned kWatchdogSeconds = 30;

// Ends the process by the signal of the original fault rather than by SIGALRM, so the parent sees
// the real cause.
void OnWatchdog(int) {
    Platform::FaultSignals::EndByDefaultAction(gFaultSignal.load());
}

void StartWatchdog(int signal) {
    // Stored before the alarm is set, since OnWatchdog reads it and would otherwise find 0.
    gFaultSignal = signal;
    struct sigaction action {};
    action.sa_handler = OnWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(kWatchdogSeconds);
}

// Under AddressSanitizer its own fault handler reports, unless it was switched off.
bool ShouldInstall() {
#if defined(__SANITIZE_ADDRESS__)
    const char* options = std::getenv("ASAN_OPTIONS");
    return options != nullptr && std::strstr(options, "handle_segv=0") != nullptr;
#else
    return true;
#endif
}

// The buffer starts as zeros, so module.data() is a terminated, empty string if the lookup writes
// nothing.
struct Located {
    std::array<char, 2048> module{};
    Platform::ModuleAddress address;
};

Located Locate(std::uint64_t address) {
    Located located;
    (void)Platform::FindModuleAddress(address, located.module, located.address);
    return located;
}

// The first frame is the interrupted instruction; every later one is a return address, which
// after a call that never returns may already lie in the next function: those are named by
// the byte before them, the call's own.
std::uint64_t NamingAddress(const Platform::StackFrame& frame, const bool isReturnAddress) {
    // A return address of 0x401000 is looked up as 0x400FFF. The test for zero keeps the
    // subtraction from wrapping round.
    return isReturnAddress && frame.pc > 0 ? frame.pc - 1 : frame.pc;
}

std::string UnwoundFrameLine(const Platform::StackFrame& frame, const bool isReturnAddress) {
    Dl_info info{};
    const std::uint64_t naming = NamingAddress(frame, isReturnAddress);
    if (dladdr(reinterpret_cast<void*>(naming), &info) != 0 && info.dli_sname != nullptr) {
        const auto start = reinterpret_cast<std::uint64_t>(info.dli_saddr);
        // The lookup uses the naming byte, but the printed offset counts from the real pc: with a
        // symbol at 0x1000 and a return address of 0x1040, 0x103F finds the name and the line
        // shows 0x40.
        return CrashReportText::SymbolStackLine(frame.frame, frame.pc, MapFileSymbols::Undecorate(info.dli_sname),
                                                frame.pc - start);
    }
    // The section offset is the one the map file names, so it is the naming byte's too.
    const Located located = Locate(naming);
    return CrashReportText::AddressStackLine(frame.frame, frame.pc, located.address.section, located.address.offset,
                                             located.module.data());
}

std::string UnwoundListing(const std::span<const Platform::StackFrame> frames, const Platform::StackBounds& stack) {
    std::string listing;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Only frame 0 is the interrupted instruction itself, so only the later ones are named by
        // the byte before.
        listing += UnwoundFrameLine(frames[i], i > 0);
        listing += CrashReportText::ParamsLines(Platform::StackWalk::ParameterWords(frames[i].frame, stack));
    }
    return listing;
}

std::string FramePointerListing(const std::span<const Platform::StackFrame> frames) {
    std::string listing;
    for (const Platform::StackFrame& frame : frames) {
        const Located located = Locate(frame.pc);
        listing += CrashReportText::FramePointerStackLine(frame.pc, frame.frame, located.address.section,
                                                          located.address.offset, located.module.data());
    }
    return listing;
}

// Tries the unwinder first and follows the chain of frame pointers from rbp only when that finds
// nothing. Both fill the same fixed array, so even endless recursion gives a listing of bounded
// length.
std::string StackListing(const Platform::FaultRecord& record) {
    std::array<Platform::StackFrame, CrashCatcher::kMaxFrames> frames{};
    std::size_t count = Platform::StackWalk::Unwind(record.registers.rip, frames);
    std::string listing;
    if (count > 0) {
        listing = UnwoundListing(std::span(frames).first(count), record.stack);
    } else {
        count = Platform::StackWalk::FollowFramePointers(record.registers.rip, record.registers.rbp, frames);
        listing = FramePointerListing(std::span(frames).first(count));
    }
    // A full array is taken to mean that the walk stopped for lack of room.
    if (count == frames.size())
        listing += "(further frames not listed)\r\n";
    return listing;
}

std::string SystemLines(CrashReportHost* host) {
    std::string lines = CrashReportText::SystemLine(gSystem.system, gSystem.release, gSystem.version, gSystem.machine);
    if (host != nullptr) {
        lines += "DDraw Ver: " + gSystem.mediaLibrary + "\r\n";
        lines += "DSound Ver: " + gSystem.mediaLibrary + "\r\n";
    }
    return lines;
}

// Settles which file goes with the report. A path from GetCrashAttachmentPath takes the place of
// the finished demo, so it is asked second. With neither, the flag is false and gCrashDemoPath
// keeps its old value, so the flag has to be read first.
void PrepareDemoAttachment(CrashReportHost& host) {
    const std::string demo = host.FinishDemoForCrash();
    if (!demo.empty())
        gCrashDemoPath = demo;
    gCrashAttachDemo = !demo.empty();
    const std::string attachment = host.GetCrashAttachmentPath();
    if (!attachment.empty()) {
        gCrashDemoPath = attachment;
        gCrashAttachDemo = true;
    }
    host.StopDemoForCrash();
}

} // namespace

// Made after everything above, which it uses.
CrashCatcher gCrashCatcher;

CrashCatcher::CrashCatcher() {
    // The program started again to show a crash window does only that.
    CrashWindowLauncher::RunIfAsked();
    if (!ShouldInstall())
        return;
    (void)Install();
}

// A repeated call changes nothing and reports success.
bool CrashCatcher::Install() {
    if (Platform::FaultSignals::IsInstalled())
        return true;
    // All preparation comes before the handler is installed, because OnFault may run from that
    // moment on and uses what is gathered here; asking the system inside a fault could hang or
    // fault again.
    gSystem = Platform::SystemDescription::Query();
    Platform::StackWalk::Prepare();
    CrashWindowLauncher::Prepare();
    return Platform::FaultSignals::Install(OnFault);
}

CrashCatcher::~CrashCatcher() {
    Platform::FaultSignals::Restore();
}

void CrashCatcher::Attach(CrashReportHost* host) {
    gCrashReportApp = host;
}

// Clears the host only if it is still the attached one: after Attach(A) and Attach(B), Detach(A)
// leaves B in place. The local copy is needed because a failed exchange writes the current value
// into it.
void CrashCatcher::Detach(CrashReportHost* host) {
    CrashReportHost* expected = host;
    gCrashReportApp.compare_exchange_strong(expected, nullptr);
}

std::string CrashCatcher::BuildReport(const Platform::FaultRecord& record, CrashReportHost* host, std::string& title) {
    const std::uint64_t address = record.instructionAddress;
    std::string report = CrashReportText::ExceptionLine(ExceptionCodeForFault(record.cause), address, record.threadId);
    const Located located = Locate(address);
    report += CrashReportText::ModuleLines(located.module.data(), located.address.section, located.address.offset);
    title = CrashReportText::Title(located.address.section, located.address.offset);
    report += StackListing(record);
    report += "\r\n";
    report += CrashReportText::RegisterLines(record.registers);
    report += SystemLines(host);
    if (host != nullptr) {
        const std::string info = host->GetCrashInfoText();
        if (!info.empty())
            report += "\r\n" + info;
        // The clipboard gets the text before map file names are filled in, so it can differ from
        // the returned report, which is also what goes to crash.txt.
        host->PutTextOnClipboard(report);
    }
    ResolveMapFileSymbols(report);
    return report;
}

// Replaces an earlier file of the same name, and returns true only when all bytes were written.
bool CrashCatcher::WriteCrashFile(const std::filesystem::path& path, const std::string& report) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const std::string bytes = report + "\r\n";
    std::size_t written = 0;
    while (written < bytes.size()) {
        // One write may take only part of the bytes, so the loop goes on from where the last one
        // ended. An error or a count of zero stops it, leaving a shorter file and a false result.
        const ssize_t count = write(file, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    close(file);
    return written == bytes.size();
}

void CrashCatcher::ResolveMapFileSymbols(std::string& report) {
    std::error_code error;
    // The link names the running program however it was started. The error_code forms are used so
    // that a failure here does not throw inside the fault handler.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::filesystem::path working = std::filesystem::current_path(error);
    // Without a current folder an empty path is passed, which skips that search and leaves the
    // program's own folder.
    ResolveMapFileSymbols(report, program, error ? std::filesystem::path() : working);
}

void CrashCatcher::ResolveMapFileSymbols(std::string& report, const std::filesystem::path& program,
                                         const std::filesystem::path& workingFolder) {
    std::optional<std::filesystem::path> map;
    if (!workingFolder.empty())
        map = MapFileSymbols::FindMapFile(workingFolder, program);
    if (!map)
        map = MapFileSymbols::FindMapFile(program.parent_path(), program);
    if (!map)
        return;
    // A fault handler reads a bounded part of the file and keeps only what the report's own
    // addresses need: a map of any size costs seconds and little memory, not the report.
    MapFileSymbols symbols;
    // The filter must be set before ReadFile, as it decides which entries are kept while reading.
    symbols.KeepOnlyFor(MapFileSymbols::ReportAddresses(report));
    if (!symbols.ReadFile(*map))
        return;
    symbols.Resolve(report);
    // Tells the reader that names may be missing because the map was cut short; the shift turns
    // bytes into megabytes.
    if (symbols.Cut())
        report += "Map file: only the first " + std::to_string(MapFileSymbols::kReadLimit >> 20) + " MB of " +
                  map->filename().string() + " were read\r\n";
}

void CrashCatcher::OnFault(const Platform::FaultRecord& record) {
    switch (gGuard.Enter(record.threadId)) {
        case CrashGuard::Entry::First:
            break;
        case CrashGuard::Entry::SameThread:
            // A second fault on the reporting thread comes from the crash path itself, so no
            // further report is tried.
            Platform::FaultSignals::EndByDefaultAction(record.signal);
        case CrashGuard::Entry::OtherThread:
            // The first fault's report ends the process.
            for (;;) {
                const timespec pause{0, 100 * 1000 * 1000};
                nanosleep(&pause, nullptr);
            }
    }
    StartWatchdog(record.signal);
    CrashReportHost* host = gCrashReportApp.load();
    // The host is hidden before the slower work of building the report begins.
    if (host != nullptr)
        host->HideForCrash();
    std::string title;
    const std::string report = BuildReport(record, host, title);
    (void)WriteCrashFile("crash.txt", report);
    if (host != nullptr)
        PrepareDemoAttachment(*host);
    // The 30 seconds cover building the report only; stopped here, the watchdog cannot end the
    // process while the window is up.
    alarm(0);
    CrashWindowLauncher::Show(title, report, host);
}

} // namespace Orvel
