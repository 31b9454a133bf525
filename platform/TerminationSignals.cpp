#include "platform/TerminationSignals.h"

#include "platform/Diagnostics.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <signal.h>

namespace Orvel::Platform {

namespace {

constexpr std::array<int, 2> kTerminationSignalList{SIGTERM, SIGINT};

// Written by the handler: lock-free atomics are safe to touch there.
std::atomic<int> gTerminationCount{0};
std::atomic<bool> gTerminationPending{false};
std::array<struct sigaction, kTerminationSignalList.size()> gTerminationPrevious{};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void OnTerminationSignal(int signal) {
    if (gTerminationCount.fetch_add(1) == 0) {
        gTerminationPending.store(true);
        return;
    }
    // The first request was not honoured in time: the signal does what it does by default.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

} // namespace

TerminationSignals::TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls go on after the handler; the main loop polls the flag.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kTerminationSignalList.size(); ++i) {
        if (sigaction(kTerminationSignalList[i], &action, &gTerminationPrevious[i]) != 0) {
            Diagnostics::Fail("sigaction SIGTERM/SIGINT", std::strerror(errno));
            for (std::size_t j = 0; j < i; ++j)
                sigaction(kTerminationSignalList[j], &gTerminationPrevious[j], nullptr);
            return;
        }
    }
    gTerminationCount.store(0);
    gTerminationPending.store(false);
    mInstalled = true;
}

TerminationSignals::~TerminationSignals() {
    if (!mInstalled)
        return;
    for (std::size_t i = 0; i < kTerminationSignalList.size(); ++i)
        sigaction(kTerminationSignalList[i], &gTerminationPrevious[i], nullptr);
}

bool TerminationSignals::TakeRequest() {
    return gTerminationPending.load(std::memory_order_relaxed) && gTerminationPending.exchange(false);
}

} // namespace Orvel::Platform
