#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crash/FaultRecord.h"

namespace Orvel {

// The text of a crash report, line by line ("\r\n" ends every line). Addresses and
// registers are the x86-64 ones, 16 hexadecimal digits; a section offset keeps 8.
class CrashReportText {
public:
    // "Exception: <name> (code 0x<code>) at address <address> in thread <id>", or the
    // "Unknown exception:" form for a code the exception table does not name.
    static std::string ExceptionLine(std::uint32_t code, std::uint64_t address, std::uint32_t threadId);
    // "Module: ", "Logical Address: " and a blank line.
    static std::string ModuleLines(std::string_view modulePath, std::uint32_t section, std::uint32_t offset);
    static std::string Title(std::uint32_t section, std::uint32_t offset);
    // A stack line of the unwinder's listing: with a symbol name and displacement, or with
    // the module's section:offset address when no name is known.
    static std::string SymbolStackLine(std::uint64_t frame, std::uint64_t pc, std::string_view name,
                                       std::uint64_t displacement);
    static std::string AddressStackLine(std::uint64_t frame, std::uint64_t pc, std::uint32_t section,
                                        std::uint32_t offset, std::string_view modulePath);
    // The "Params: " line of an unwound frame with its four parameter words, and the blank line
    // that ends the frame.
    static std::string ParamsLines(std::span<const std::uint64_t, 4> words);
    // A line of the frame-pointer listing (two blanks after the pc and the frame).
    static std::string FramePointerStackLine(std::uint64_t pc, std::uint64_t frame, std::uint32_t section,
                                             std::uint32_t offset, std::string_view modulePath);
    // The register block and the blank line after it.
    static std::string RegisterLines(const Platform::FaultRegisters& registers);
    // "System Ver: " with the kernel's name, release, version and machine.
    static std::string SystemLine(std::string_view system, std::string_view release, std::string_view version,
                                  std::string_view machine);
    // The part of a path after its last "\" or "/".
    static std::string_view FileNameFromPath(std::string_view path);
};

} // namespace Orvel
