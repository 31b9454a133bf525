/*
 * Checks how a crash is described: naming a fault from its signal and code, following saved frame
 * pointers, and picking up parameter words from a frame. The naming test runs a table against one
 * fixed stack range and stack pointer. The walk tests use local arrays as small stacks, so the
 * words are real memory while the links between them are chosen by the test. Bad links and
 * unreadable addresses must end the walk or give zero words, not fault the test process.
 */
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>

#include "platform/crash/FaultCause.h"
#include "platform/crash/StackWalk.h"

namespace Orvel::Platform {
namespace {

TEST(FaultCauseTest, SignalAndCodeGiveTheCause) {
    // The range is 8 MiB, low end first. The pointer lies 1 MiB below the high end, so sp - 256 is
    // still inside the range and counts as an overflow through its closeness to the pointer. The
    // address 8 bytes under the low end counts through the guard, and one 4 MiB under it is too
    // far away for either.
    const StackBounds stack{0x7F0000100000, 0x7F0000900000};
    const std::uint64_t sp = 0x7F0000800000;
    const struct {
        int signal;
        int code;
        std::uint64_t address;
        // Decides between two causes that share a signal and code: SIGABRT with SI_TKILL is Abort
        // when false and Terminate when true.
        bool terminating;
        FaultCause cause;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0x10, false, FaultCause::AccessViolation},
        {SIGSEGV, SEGV_ACCERR, 0x7F0000100000 - 8, false, FaultCause::StackOverflow}, // the guard below the stack
        {SIGSEGV, SEGV_MAPERR, sp - 256, false, FaultCause::StackOverflow},           // just below the pointer
        {SIGSEGV, SEGV_MAPERR, sp + 256, false, FaultCause::AccessViolation},
        {SIGSEGV, SEGV_MAPERR, 0x7F0000100000 - 4 * 1024 * 1024, false, FaultCause::AccessViolation},
        {SIGBUS, BUS_ADRALN, 0x1001, false, FaultCause::Misalignment},
        {SIGBUS, BUS_ADRERR, 0x1000, false, FaultCause::PageError},
        {SIGBUS, BUS_OBJERR, 0x1000, false, FaultCause::PageError},
        {SIGILL, ILL_ILLOPN, 0, false, FaultCause::IllegalInstruction},
        {SIGILL, ILL_PRVOPC, 0, false, FaultCause::PrivilegedInstruction},
        {SIGILL, ILL_PRVREG, 0, false, FaultCause::PrivilegedInstruction},
        {SIGFPE, FPE_INTDIV, 0, false, FaultCause::IntegerDivideByZero},
        {SIGFPE, FPE_INTOVF, 0, false, FaultCause::IntegerOverflow},
        {SIGFPE, FPE_FLTDIV, 0, false, FaultCause::FloatDivideByZero},
        {SIGFPE, FPE_FLTOVF, 0, false, FaultCause::FloatOverflow},
        {SIGFPE, FPE_FLTUND, 0, false, FaultCause::FloatUnderflow},
        {SIGFPE, FPE_FLTRES, 0, false, FaultCause::FloatInexact},
        {SIGFPE, FPE_FLTINV, 0, false, FaultCause::FloatInvalid},
        {SIGFPE, FPE_FLTSUB, 0, false, FaultCause::FloatSubscript},
        {SIGTRAP, TRAP_BRKPT, 0, false, FaultCause::Breakpoint},
        {SIGTRAP, SI_KERNEL, 0, false, FaultCause::Breakpoint}, // int3
        {SIGTRAP, TRAP_TRACE, 0, false, FaultCause::SingleStep},
        {SIGABRT, SI_TKILL, 0, false, FaultCause::Abort},
        {SIGABRT, SI_TKILL, 0, true, FaultCause::Terminate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFault(c.signal, c.code, c.address, sp, stack, c.terminating), c.cause)
            << c.signal << " " << c.code << " " << std::hex << c.address;
}

TEST(StackWalkTest, FramePointerChainEndsAtABadLink) {
    // Saved frame pointer and return address pairs, rising through the buffer.
    alignas(16) std::uint64_t stack[16] = {};
    // Links must be true addresses inside the array, because the walk reads through them.
    const auto at = [&](int i) { return reinterpret_cast<std::uint64_t>(&stack[i]); };
    // Word i holds the link and word i + 1 the return address, so the chain runs 0, 4, 8. The
    // three frames carry the starting pc, 0x1111 and 0x2222; 0x3333 stays out because the link
    // beside it is bad.
    stack[0] = at(4);
    stack[1] = 0x1111;
    stack[4] = at(8);
    stack[5] = 0x2222;
    stack[8] = at(2); // lower than the current frame: the walk ends here
    stack[9] = 0x3333;
    StackFrame frames[8];
    ASSERT_EQ(StackWalk::FollowFramePointers(0xAAAA, at(0), frames), 3u);
    EXPECT_EQ(frames[0].pc, 0xAAAAu);
    EXPECT_EQ(frames[0].frame, at(0));
    EXPECT_EQ(frames[1].pc, 0x1111u);
    EXPECT_EQ(frames[1].frame, at(4));
    EXPECT_EQ(frames[2].pc, 0x2222u);

    stack[8] = at(10) + 1; // odd
    EXPECT_EQ(StackWalk::FollowFramePointers(0xAAAA, at(0), frames), 3u);
    stack[8] = 16; // unreadable
    EXPECT_EQ(StackWalk::FollowFramePointers(0xAAAA, at(0), frames), 3u);
    // Now 0x3333 joins as the fourth frame. Words 12 and 13 are still zero from the initialiser,
    // which ends the chain there.
    stack[8] = at(12); // a good link, then a zero one
    EXPECT_EQ(StackWalk::FollowFramePointers(0xAAAA, at(0), frames), 4u);
    // The storage given bounds the listing.
    EXPECT_EQ(StackWalk::FollowFramePointers(0xAAAA, at(0), std::span(frames).first(2)), 2u);
}

TEST(StackWalkTest, ParameterWordsAreReadOnlyInsideTheStack) {
    // Each value is its index plus 10, so a result tells which words were read: a frame at word 2
    // yields 12, 13, 14, 15.
    alignas(16) std::uint64_t stack[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    const auto at = [&](int i) { return reinterpret_cast<std::uint64_t>(&stack[i]); };
    using Words = std::array<std::uint64_t, 4>;
    // Words are judged one at a time and must fit the range with all eight bytes. An end at at(4)
    // + 4 holds half of the third word, which therefore reads 0, while a start at at(3) blanks the
    // first word and leaves the other three.
    const struct {
        const char* title;
        std::uint64_t frame;
        StackBounds stack;
        Words words;
    } cases[] = {
        {"inside", at(2), {at(0), at(8)}, {12, 13, 14, 15}},
        {"the stack ends after two words", at(2), {at(0), at(4)}, {12, 13, 0, 0}},
        {"the stack ends inside the third word", at(2), {at(0), at(4) + 4}, {12, 13, 0, 0}},
        {"the stack starts above the frame", at(2), {at(3), at(8)}, {0, 13, 14, 15}},
        {"no stack known", at(2), {0, 0}, {0, 0, 0, 0}},
        {"bounds that hold unmapped memory", 16, {0, 4096}, {0, 0, 0, 0}},
        {"a frame whose words wrap around the address space",
         ~std::uint64_t{0} - 8,
         {0, ~std::uint64_t{0}},
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackWalk::ParameterWords(c.frame, c.stack), c.words) << c.title;
}

TEST(StackWalkTest, ReadableMemory) {
    const std::uint64_t word = 7;
    EXPECT_TRUE(StackWalk::IsReadable(reinterpret_cast<std::uint64_t>(&word), sizeof word));
    // Address 16 is in the lowest page, which is normally left unmapped, so the answer has to come
    // without touching the memory directly.
    EXPECT_FALSE(StackWalk::IsReadable(16, 8));
}

} // namespace
} // namespace Orvel::Platform
