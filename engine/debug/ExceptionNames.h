#pragma once

#include <array>
#include <cstdint>

#include "platform/crash/FaultRecord.h"

namespace Orvel {

struct ExceptionName {
    std::uint32_t code;
    const char* name;
};

// The exception codes a crash report names, searched from the first row; the row with
// code 0xFFFFFFFF ends the table.
extern const std::array<ExceptionName, 30> kExceptionNameTable;

// The row's name for the code, or null when the table has none.
const char* FindExceptionName(std::uint32_t code);

// The exception code a caught fault reports. An abort has a code the table does not name
// (a fatal application exit), and so has an unhandled C++ exception.
std::uint32_t ExceptionCodeForFault(Platform::FaultCause cause);

inline constexpr std::uint32_t kAbortExceptionCode = 0x40000015;
inline constexpr std::uint32_t kCppExceptionCode = 0xE06D7363;

} // namespace Orvel
