#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crash/FaultRecord.h"

namespace Orvel::Platform {

// One frame of a stack listing: the frame's address (the unwinder's canonical frame
// address, or the saved frame pointer) and the instruction address in it.
struct StackFrame {
    std::uint64_t frame = 0;
    std::uint64_t pc = 0;
};

// Stack listings of the faulting thread, written into caller-owned storage; both return
// the number of frames filled. Uses no heap.
class StackWalk {
public:
    // The unwinder's walk (call tables, no frame pointers needed), from the frame whose
    // instruction address is the fault's; 0 when that frame is not on the current stack.
    static std::size_t Unwind(std::uint64_t faultPc, std::span<StackFrame> frames);
    // The walk along saved frame pointers from the fault's pc and frame pointer: it ends
    // after a frame whose next frame pointer is odd, not above it, or unreadable.
    static std::size_t FollowFramePointers(std::uint64_t pc, std::uint64_t framePointer, std::span<StackFrame> frames);
    // The four words above a frame's return address (where a caller leaves the arguments that
    // do not go in registers); `frame` is the unwinder's frame address, just above the return
    // address. A word is read only where it lies inside the stack; 0 elsewhere, or for a stack
    // not known.
    static std::array<std::uint64_t, 4> ParameterWords(std::uint64_t frame, const StackBounds& stack);
    // Whether the bytes can be read, asked of the kernel so that nothing faults.
    static bool IsReadable(std::uint64_t address, std::size_t size);
    // Loads what the unwinder needs on first use, so that the fault handler does not.
    static void Prepare();
};

} // namespace Orvel::Platform
