/*
 * Turns a caught fault into a report code, and a report code into readable text. The two lookups
 * are independent: ExceptionCodeForFault maps the platform's fault cause to a number through a
 * switch, and FindExceptionName searches a constant table for a number's name. A caller that
 * chains them must handle a null name, because the codes for Terminate and Abort have no row.
 */
#include "engine/debug/ExceptionNames.h"

namespace Orvel {

// The search is linear and the codes are distinct, so row order affects only speed, provided the
// 0xFFFFFFFF row stays last: a row after it would be unreachable. The size 30 is repeated in the
// header, so adding a row means raising both.
const std::array<ExceptionName, 30> kExceptionNameTable{{
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    {0xFFFFFFFF, nullptr},
}};

const char* FindExceptionName(std::uint32_t code) {
    for (const ExceptionName& row : kExceptionNameTable) {
        // The end row is tested before the match, so looking up 0xFFFFFFFF itself gives null
        // through the final return.
        if (row.code == 0xFFFFFFFF)
            break;
        if (row.code == code)
            return row.name;
    }
    return nullptr;
}

std::uint32_t ExceptionCodeForFault(Platform::FaultCause cause) {
    using Platform::FaultCause;
    switch (cause) {
        case FaultCause::AccessViolation:
            return 0xC0000005;
        case FaultCause::StackOverflow:
            return 0xC00000FD;
        case FaultCause::Misalignment:
            return 0x80000002;
        case FaultCause::PageError:
            return 0xC0000006;
        case FaultCause::IllegalInstruction:
            return 0xC000001D;
        case FaultCause::PrivilegedInstruction:
            return 0xC0000096;
        case FaultCause::IntegerDivideByZero:
            return 0xC0000094;
        case FaultCause::IntegerOverflow:
            return 0xC0000095;
        case FaultCause::FloatDivideByZero:
            return 0xC000008E;
        case FaultCause::FloatOverflow:
            return 0xC0000091;
        case FaultCause::FloatUnderflow:
            return 0xC0000093;
        case FaultCause::FloatInexact:
            return 0xC000008F;
        case FaultCause::FloatInvalid:
            return 0xC0000090;
        case FaultCause::FloatSubscript:
            return 0xC000008C;
        case FaultCause::Breakpoint:
            return 0x80000003;
        case FaultCause::SingleStep:
            return 0x80000004;
        case FaultCause::Terminate:
            return kCppExceptionCode;
        case FaultCause::Abort:
            // Abort shares the return below with values outside the enumerators; having no default
            // lets a compiler warn about an unhandled new cause.
            break;
    }
    return kAbortExceptionCode;
}

} // namespace Orvel
