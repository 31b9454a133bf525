#include "platform/crash/FaultSignals.h"

#include "platform/MappedFile.h"
#include "platform/crash/AlternateStack.h"
#include "platform/crash/FaultCause.h"

#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <exception>
#include <memory>

namespace Orvel::Platform {

namespace {

constexpr std::array<int, 6> kFaultSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

std::atomic<FaultSignals::Handler> gHandler{nullptr};
std::atomic<bool> gTerminating{false};
std::array<struct sigaction, kFaultSignals.size()> gPreviousActions{};
std::terminate_handler gPreviousTerminate = nullptr;

void ReadRegisters(const ucontext_t& context, FaultRecord& record) {
#if defined(__x86_64__)
    const greg_t* g = context.uc_mcontext.gregs;
    FaultRegisters& r = record.registers;
    r.rax = static_cast<std::uint64_t>(g[REG_RAX]);
    r.rbx = static_cast<std::uint64_t>(g[REG_RBX]);
    r.rcx = static_cast<std::uint64_t>(g[REG_RCX]);
    r.rdx = static_cast<std::uint64_t>(g[REG_RDX]);
    r.rsi = static_cast<std::uint64_t>(g[REG_RSI]);
    r.rdi = static_cast<std::uint64_t>(g[REG_RDI]);
    r.rbp = static_cast<std::uint64_t>(g[REG_RBP]);
    r.rsp = static_cast<std::uint64_t>(g[REG_RSP]);
    r.r8 = static_cast<std::uint64_t>(g[REG_R8]);
    r.r9 = static_cast<std::uint64_t>(g[REG_R9]);
    r.r10 = static_cast<std::uint64_t>(g[REG_R10]);
    r.r11 = static_cast<std::uint64_t>(g[REG_R11]);
    r.r12 = static_cast<std::uint64_t>(g[REG_R12]);
    r.r13 = static_cast<std::uint64_t>(g[REG_R13]);
    r.r14 = static_cast<std::uint64_t>(g[REG_R14]);
    r.r15 = static_cast<std::uint64_t>(g[REG_R15]);
    r.rip = static_cast<std::uint64_t>(g[REG_RIP]);
    r.flags = static_cast<std::uint64_t>(g[REG_EFL]);
    // One word holds cs, gs, fs and (when the kernel says it saved it) ss.
    const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    r.cs = static_cast<std::uint16_t>(segments);
    r.gs = static_cast<std::uint16_t>(segments >> 16);
    r.fs = static_cast<std::uint16_t>(segments >> 32);
    constexpr unsigned long kSavedStackSegment = 2; // UC_SIGCONTEXT_SS
    if ((context.uc_flags & kSavedStackSegment) != 0)
        r.ss = static_cast<std::uint16_t>(segments >> 48);
    // The signal leaves ds and es as they were.
    std::uint16_t ds = 0;
    std::uint16_t es = 0;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    asm volatile("mov %%es, %0" : "=r"(es));
    r.ds = ds;
    r.es = es;
    record.instructionAddress = r.rip;
#else
    (void)context;
    (void)record;
#endif
}

[[gnu::noinline]] void HandleFaultSignal(int signal, siginfo_t* info, void* context) {
    // A mapped file cut short under a guarded copy is that copy's failure, not a crash.
    if (signal == SIGBUS)
        MappedFile::ResumeFaultedCopy();
    FaultRecord record;
    record.signal = signal;
    record.signalCode = info != nullptr ? info->si_code : 0;
    record.threadId = static_cast<std::uint32_t>(syscall(SYS_gettid));
    const bool memoryFault = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    if (info != nullptr && memoryFault)
        record.faultAddress = reinterpret_cast<std::uint64_t>(info->si_addr);
    if (context != nullptr)
        ReadRegisters(*static_cast<const ucontext_t*>(context), record);
    record.stack = AlternateStack::CurrentThreadStack();
    record.cause = ClassifyFault(signal, record.signalCode, record.faultAddress, record.registers.rsp, record.stack,
                                 gTerminating.load());
    if (const FaultSignals::Handler handler = gHandler.load())
        handler(record);
    FaultSignals::EndByDefaultAction(signal);
}

// The alignment check flag a misaligned-load fault raised stays raised in its handler, so it is
// cleared before anything else: an instrumented frame's set-up (a sanitizer poisoning its stack)
// may itself touch memory unaligned, which would fault again before the report is written.
__attribute__((no_sanitize("address", "undefined"))) void OnFaultSignal(int signal, siginfo_t* info, void* context) {
#if defined(__x86_64__)
    asm volatile("pushfq\n\tandq $~0x40000, (%%rsp)\n\tpopfq" : : : "memory", "cc");
#endif
    HandleFaultSignal(signal, info, context);
}

[[noreturn]] void OnTerminate() {
    gTerminating = true;
    std::abort();
}

} // namespace

bool FaultSignals::Install(Handler handler) {
    if (gHandler.load() != nullptr) {
        gHandler = handler;
        return true;
    }
    // The calling thread (at static initialisation, the main thread) keeps its stack for life.
    static const std::unique_ptr<AlternateStack> mainStack = std::make_unique<AlternateStack>();
    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFaultSignals)
        sigaddset(&action.sa_mask, signal);
    gHandler = handler;
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
        if (sigaction(kFaultSignals[i], &action, &gPreviousActions[i]) != 0) {
            for (std::size_t j = 0; j < i; ++j)
                sigaction(kFaultSignals[j], &gPreviousActions[j], nullptr);
            gHandler = nullptr;
            return false;
        }
    }
    gPreviousTerminate = std::set_terminate(OnTerminate);
    return true;
}

void FaultSignals::Restore() {
    if (gHandler.load() == nullptr)
        return;
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
        sigaction(kFaultSignals[i], &gPreviousActions[i], nullptr);
    std::set_terminate(gPreviousTerminate);
    gHandler = nullptr;
}

void FaultSignals::ClearAlignmentCheck() {
#if defined(__x86_64__)
    asm volatile("pushfq\n\tandq $~0x40000, (%%rsp)\n\tpopfq" : : : "memory", "cc");
#endif
}

bool FaultSignals::IsInstalled() {
    return gHandler.load() != nullptr;
}

void FaultSignals::EndByDefaultAction(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
    // A signal whose default is to be ignored cannot arrive here; end the process anyway.
    _exit(128 + signal);
}

} // namespace Orvel::Platform
