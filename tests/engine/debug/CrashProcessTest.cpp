#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/debug/CrashCatcher.h"
#include "engine/debug/CrashReportHost.h"
#include "engine/debug/CrashReportState.h"
#include "engine/debug/DeliberateFault.h"
#include "engine/debug/MapFileWriter.h"
#include "support/TempFolder.h"

extern char** environ;

namespace Orvel {
namespace {

using Test::TempFolder;

// The fault handlers of AddressSanitizer stand aside, so that the program's own catcher runs.
const char* const kSanitizerOptions = "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                      "handle_abort=0:detect_leaks=0";

struct ChildEnd {
    int signal = 0; // 0 when it exited
    int exitCode = 0;
    long peakKilobytes = 0; // the most memory the child held
};

ChildEnd Wait(pid_t child) {
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    if (WIFSIGNALED(status))
        return {WTERMSIG(status), 0, usage.ru_maxrss};
    return {0, WEXITSTATUS(status), usage.ru_maxrss};
}

// The program (its engine test application), headless, in a folder of its own, with "-crash=<kind>".
ChildEnd RunProgram(const TempFolder& folder, const std::string& kind) {
    const std::string program = ORVEL_PROGRAM;
    const std::string crash = kind.empty() ? "-crash" : "-crash=" + kind;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("ASAN_OPTIONS=") && !text.starts_with("XDG_"))
            environment.push_back(text);
    }
    environment.push_back(kSanitizerOptions);
    environment.push_back("XDG_DATA_HOME=" + (folder.Path() / "data").string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder.Path() / "config").string());
    environment.push_back("XDG_RUNTIME_DIR=" + folder.Path().string());
    // The program works in the folder it is given (else in its own).
    const std::vector<std::string> arguments{
        program, "--engine-test", "--headless", "--nosound", "-changedir=" + folder.Path().string(), crash};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string log = (folder.Path() / "child.log").string();
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, 1);
        dup2(output, 2);
        if (chdir(folder.Path().c_str()) != 0)
            _exit(120);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(121);
    }
    return Wait(child);
}

std::string LineStartingWith(const std::string& report, const std::string& start) {
    const std::size_t at = report.find(start);
    if (at == std::string::npos)
        return {};
    return report.substr(at, report.find("\r\n", at) - at);
}

TEST(CrashProcessTest, RealFaultsWriteTheReportAndEndByTheirSignal) {
    const struct {
        const char* kind;
        int signal;
        const char* exceptionLine; // how the first line starts
        const char* function;      // named on the "Logical Address: " line, or in the listing
        bool inListing;
    } cases[] = {
        {"", SIGSEGV, "Exception: Access Violation (code 0xc0000005) at address ", "WriteThroughBadPointer()", false},
        {"divide", SIGFPE, "Exception: Integer Divide by Zero (code 0xc0000094)", "DivideByZero()", false},
        {"illegal", SIGILL, "Exception: Illegal Instruction (code 0xc000001d)", "ExecuteIllegalInstruction()", false},
        {"breakpoint", SIGTRAP, "Exception: Breakpoint (code 0x80000003)", "HitBreakpoint()", false},
        {"misaligned", SIGBUS, "Exception: Data Type Misalignment (code 0x80000002)", "LoadMisaligned()", false},
        {"stack", SIGSEGV, "Exception: Stack Overflow (code 0xc00000fd)", "Recurse(int)", false},
        {"abort", SIGABRT, "Unknown exception: (code 0x40000015)", "Orvel::RaiseDeliberateFault", true},
        {"terminate", SIGABRT, "Unknown exception: (code 0xe06d7363)", "Orvel::RaiseDeliberateFault", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder folder;
        const ChildEnd end = RunProgram(folder, c.kind);
        EXPECT_EQ(end.signal, c.signal) << "exit " << end.exitCode << "\n"
                                        << TempFolder::Read(folder.Path() / "child.log");
        const std::string report = TempFolder::Read(folder.Path() / "crash.txt");
        ASSERT_FALSE(report.empty()) << TempFolder::Read(folder.Path() / "child.log");
        EXPECT_TRUE(report.starts_with(c.exceptionLine)) << report.substr(0, 200);
        EXPECT_EQ(report.find("\r\r\n"), std::string::npos);
        EXPECT_EQ(LineStartingWith(report, "Module: "), "Module: " + std::string(c.inListing ? "libc.so.6" : "orvel"));
        if (c.inListing)
            EXPECT_NE(report.find(c.function), std::string::npos) << report;
        else
            EXPECT_NE(LineStartingWith(report, "Logical Address: ").find(c.function), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nRIP:"), std::string::npos);
        EXPECT_NE(report.find("\r\nParams: "), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nProduct: "), std::string::npos);
        EXPECT_TRUE(report.ends_with("\r\n\r\n"));
    }
}

// A map file of 2 GB (the program's real symbols, then zeros to the end): the report is still
// written, its addresses named from those symbols.
TEST(CrashProcessTest, AHugeMapFileStillGivesTheReportAndItsNames) {
    TempFolder folder;
    std::vector<MapSymbol> symbols;
    std::string error;
    ASSERT_TRUE(MapFileWriter::ReadProgramSymbols(ORVEL_PROGRAM, symbols, error)) << error;
    const std::filesystem::path map = folder.Path() / "orvel.map";
    {
        std::ofstream output(map, std::ios::binary);
        MapFileWriter::Write(output, "orvel", symbols);
    }
    // A hole: no disk space is taken.
    std::filesystem::resize_file(map, std::uint64_t{2} << 30);
    const ChildEnd end = RunProgram(folder, "");
    EXPECT_EQ(end.signal, SIGSEGV) << TempFolder::Read(folder.Path() / "child.log");
    const std::string report = TempFolder::Read(folder.Path() / "crash.txt");
    EXPECT_NE(LineStartingWith(report, "Logical Address: ").find("WriteThroughBadPointer()"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Map file: "), std::string::npos) << "the zeros end the reading, no limit";
    // The zeros are never held: the fault handler costs what a crash without a map costs.
    EXPECT_LT(end.peakKilobytes, 1024 * 1024);
}

TEST(CrashProcessTest, FaultOnTheLoadingThreadNamesThatThread) {
    TempFolder folder;
    const ChildEnd end = RunProgram(folder, "loading");
    EXPECT_EQ(end.signal, SIGSEGV) << TempFolder::Read(folder.Path() / "child.log");
    const std::string report = TempFolder::Read(folder.Path() / "crash.txt");
    const std::string first = LineStartingWith(report, "Exception: ");
    ASSERT_TRUE(first.starts_with("Exception: Access Violation")) << report;
    const std::string thread = first.substr(first.rfind(' ') + 1);
    const std::string primary = LineStartingWith(report, "Primary ThreadId: ").substr(18);
    EXPECT_FALSE(primary.empty());
    EXPECT_NE(thread, primary);
    EXPECT_NE(report.find("LoadingThreadBody"), std::string::npos) << report;
}

// A host whose own lines fault, or let another thread fault: the crash path meets a
// second fault.
class FaultingHost final : public CrashReportHost {
public:
    explicit FaultingHost(std::string kind) : mKind(std::move(kind)) {}
    std::atomic<bool> otherThreadMayFault{false};
    void HideForCrash() override {}
    std::string GetCrashInfoText() override {
        if (!mKind.empty() && mKind[0] == '+') {
            // The other thread's fault waits for this report; the process then ends by the first.
            otherThreadMayFault = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return "Info\r\n";
        }
        (void)RaiseDeliberateFault(mKind);
        return {};
    }
    void AddCrashReportFields(std::map<std::string, std::string>&) override {}
    std::string GetCrashAttachmentPath() override { return {}; }
    void PutTextOnClipboard(const std::string&) override {}
    std::string GetProductName() override { return "Product"; }
    std::string GetProductVersion() override { return "1"; }
    std::string FinishDemoForCrash() override { return {}; }
    void StopDemoForCrash() override {}
    bool CanShowCrashWindow() override { return false; }

private:
    std::string mKind;
};

// "+kind" as the second fault: another thread raises it while the first is reported.
ChildEnd RunInChild(const TempFolder& folder, const std::string& first, const std::string& second) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.Path().c_str()) != 0)
            _exit(120);
        static FaultingHost host(second);
        CrashCatcher::Attach(&host);
        if (!CrashCatcher::Install())
            _exit(121);
        if (second.starts_with("+")) {
            std::thread([kind = second.substr(1)] {
                while (!host.otherThreadMayFault)
                    std::this_thread::yield();
                (void)RaiseDeliberateFault(kind);
            }).detach();
        }
        (void)RaiseDeliberateFault(first);
        _exit(122);
    }
    return Wait(child);
}

TEST(CrashProcessTest, SecondFaultInsideTheCrashPathEndsByItsDefaultAction) {
    const struct {
        const char* second;
        int signal;
    } cases[] = {{"divide", SIGFPE}, {"abort", SIGABRT}, {"", SIGSEGV}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        TempFolder folder;
        const ChildEnd end = RunInChild(folder, "illegal", c.second);
        EXPECT_EQ(end.signal, c.signal) << "exit " << end.exitCode;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "crash.txt"));
    }
}

TEST(CrashProcessTest, FaultOfAnotherThreadWaitsForTheFirstReport) {
    TempFolder folder;
    const ChildEnd end = RunInChild(folder, "divide", "+");
    EXPECT_EQ(end.signal, SIGFPE) << "exit " << end.exitCode;
    const std::string report = TempFolder::Read(folder.Path() / "crash.txt");
    EXPECT_TRUE(report.starts_with("Exception: Integer Divide by Zero")) << report;
    EXPECT_TRUE(report.ends_with("\r\nInfo\r\n\r\n"));
}

// Ten integer arguments: the last four go on the stack, just above the return address.
[[gnu::noinline]] std::int64_t FaultWithStackArguments(std::int64_t a1, std::int64_t a2, std::int64_t a3,
                                                       std::int64_t a4, std::int64_t a5, std::int64_t a6,
                                                       std::int64_t a7, std::int64_t a8, std::int64_t a9,
                                                       std::int64_t a10) {
    // Used after the call, so the call is not a jump that leaves this frame.
    return static_cast<std::int64_t>(RaiseDeliberateFault("divide")) + a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10;
}

TEST(CrashProcessTest, EveryUnwoundFrameListsTheWordsAboveItsReturnAddress) {
    TempFolder folder;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.Path().c_str()) != 0 || !CrashCatcher::Install())
            _exit(120);
        // Called through a pointer the compiler cannot see through: the function as the calling
        // convention has it, not a copy made for these arguments.
        std::int64_t (*volatile call)(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t) =
            &FaultWithStackArguments;
        volatile std::int64_t sum =
            call(1, 2, 3, 4, 5, 6, 0x7777000000000007, 0x0888800000000008, 0x0000999900000009, 0x0AAAA0000000000A);
        _exit(static_cast<int>(sum & 1) + 121);
    }
    EXPECT_EQ(Wait(child).signal, SIGFPE);
    const std::string report = TempFolder::Read(folder.Path() / "crash.txt");
    // The function's own frame line (its instruction address lies in it: the child runs this
    // program's code at the same addresses), and right after it the words its caller left,
    // read at the line's frame address.
    const auto start = reinterpret_cast<std::uint64_t>(&FaultWithStackArguments);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(report.substr(at, end - at));
    std::size_t own = lines.size();
    for (std::size_t i = 0; i < lines.size() && own == lines.size(); ++i) {
        const std::uint64_t pc = lines[i].size() > 34 ? std::strtoull(lines[i].substr(17, 16).c_str(), nullptr, 16) : 0;
        if (pc > start && pc < start + 1024 && lines[i][16] == ' ' && lines[i][33] == ' ')
            own = i;
    }
    ASSERT_LT(own + 1, lines.size()) << report;
    EXPECT_EQ(lines[own + 1], "Params: 7777000000000007 0888800000000008 0000999900000009 0AAAA0000000000A") << report;
    // Each frame: its line, its "Params: " line, a blank line.
    std::size_t frames = 0;
    for (std::size_t at = report.find("\r\nParams: "); at != std::string::npos;
         at = report.find("\r\nParams: ", at + 2)) {
        ++frames;
        const std::size_t end = report.find("\r\n", at + 2);
        EXPECT_EQ(end - at, std::string("\r\nParams: ").size() + 4 * 16 + 3) << report.substr(at, 100);
        EXPECT_EQ(report.substr(end, 4), "\r\n\r\n") << report.substr(at, 100);
    }
    EXPECT_GE(frames, 3u) << report;
}

} // namespace
} // namespace Orvel
