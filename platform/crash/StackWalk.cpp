#include "platform/crash/StackWalk.h"

#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>

namespace Orvel::Platform {

namespace {

struct UnwindState {
    std::uint64_t faultPc = 0;
    std::span<StackFrame> frames;
    std::size_t count = 0;
    bool started = false;
};

// The unwinder hands each frame to the callback before it has worked out that frame's own
// canonical frame address: the one it holds then is the callee's. So a frame's address comes
// with the next callback, and the last frame listed waits for one more.
_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* data) {
    auto& state = *static_cast<UnwindState*>(data);
    int beforeInstruction = 0;
    const std::uint64_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (!state.started) {
        // The handler's own frames come first; the listing starts at the faulting frame.
        if (pc != state.faultPc)
            return _URC_NO_REASON;
        state.started = true;
    } else {
        state.frames[state.count - 1].frame = static_cast<std::uint64_t>(_Unwind_GetCFA(context));
    }
    if (pc == 0 || state.count == state.frames.size())
        return _URC_END_OF_STACK;
    state.frames[state.count++] = {0, pc};
    return _URC_NO_REASON;
}

// Asked of the kernel, so that an address that is not mapped fails rather than faults.
bool Copy(std::uint64_t address, void* to, std::size_t size) {
    iovec local{to, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

} // namespace

std::size_t StackWalk::Unwind(std::uint64_t faultPc, std::span<StackFrame> frames) {
    UnwindState state;
    state.faultPc = faultPc;
    state.frames = frames;
    if (frames.empty())
        return 0;
    _Unwind_Backtrace(CollectFrame, &state);
    // The outermost frame has no caller for the unwinder to reach, so its address stays
    // unknown: like a frame whose address is 0, it ends the listing without a line.
    if (state.count > 0 && state.frames[state.count - 1].frame == 0)
        --state.count;
    return state.count;
}

std::size_t StackWalk::FollowFramePointers(std::uint64_t pc, std::uint64_t framePointer, std::span<StackFrame> frames) {
    if (frames.empty())
        return 0;
    std::size_t count = 0;
    frames[count++] = {framePointer, pc};
    std::uint64_t frame = framePointer;
    while (count < frames.size()) {
        if (frame % 8 != 0 || !IsReadable(frame, 16))
            break;
        const std::uint64_t previous = frame;
        const auto* words = reinterpret_cast<const std::uint64_t*>(frame);
        pc = words[1];
        frame = words[0];
        if (frame % 8 != 0 || frame <= previous || !IsReadable(frame, 16))
            break;
        frames[count++] = {frame, pc};
    }
    return count;
}

std::array<std::uint64_t, 4> StackWalk::ParameterWords(std::uint64_t frame, const StackBounds& stack) {
    std::array<std::uint64_t, 4> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint64_t address = frame + i * sizeof(std::uint64_t);
        // A frame address the unwinder got wrong must not make the handler fault either.
        if (address < frame || address < stack.low || address >= stack.high ||
            stack.high - address < sizeof(std::uint64_t) || !Copy(address, &words[i], sizeof words[i]))
            words[i] = 0;
    }
    return words;
}

bool StackWalk::IsReadable(std::uint64_t address, std::size_t size) {
    char copy[64];
    return size <= sizeof copy && Copy(address, copy, size);
}

void StackWalk::Prepare() {
    StackFrame frames[2];
    (void)Unwind(0, frames);
}

} // namespace Orvel::Platform
