/*
 * Builds the pieces of a crash report as strings, which the caller joins in the order it wants.
 * Numbers go through Format, a snprintf wrapper that returns a std::string, while names and paths
 * given as views are mostly appended with Text. The functions keep no state between calls; their
 * output depends on the arguments and, for exception names, on FindExceptionName.
 */
#include "engine/debug/CrashReportText.h"

#include "engine/debug/ExceptionNames.h"

#include <cinttypes>
#include <cstdio>

namespace Orvel {

namespace {

// The arguments must match the format's conversions exactly, since they pass straight to snprintf.
// A formatting error gives an empty string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char line[512];
    const int length = std::snprintf(line, sizeof line, format, args...);
    if (length < 0)
        return {};
    // snprintf returns the length the whole text needs, without the terminator. A length of 511
    // still fits the buffer; at 512 the text was cut and is formatted again at full size.
    if (static_cast<std::size_t>(length) < sizeof line)
        return std::string(line, static_cast<std::size_t>(length));
    // One byte more than the text, because snprintf also writes a terminator; pop_back then drops
    // it.
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(longer.data(), longer.size(), format, args...);
    longer.pop_back();
    return longer;
}

// Copies the view into a string so that + can join it; a view need not end in a zero byte, so it
// could not go to %s.
std::string Text(std::string_view view) {
    return std::string(view);
}

} // namespace

std::string CrashReportText::ExceptionLine(std::uint32_t code, std::uint64_t address, std::uint32_t threadId) {
    // A null name selects the second form, which still carries the code, address and thread.
    if (const char* name = FindExceptionName(code))
        return Format("Exception: %s (code 0x%x) at address %016" PRIX64 " in thread %X\r\n", name, code, address,
                      threadId);
    return Format("Unknown exception: (code 0x%x) at address %016" PRIX64 " in thread %X\r\n", code, address, threadId);
}

// Section 1 with offset 0x2A0 gives "Logical Address: 0001:000002A0".
std::string CrashReportText::ModuleLines(std::string_view modulePath, std::uint32_t section, std::uint32_t offset) {
    return "Module: " + Text(FileNameFromPath(modulePath)) + "\r\n" +
           Format("Logical Address: %04X:%08X\r\n", section, offset) + "\r\n";
}

std::string CrashReportText::Title(std::uint32_t section, std::uint32_t offset) {
    return Format("Exception at %04X:%08X", section, offset);
}

// The displacement is unpadded hexadecimal without a prefix, so 26 bytes past the symbol ends the
// line in "+1A".
std::string CrashReportText::SymbolStackLine(std::uint64_t frame, std::uint64_t pc, std::string_view name,
                                             std::uint64_t displacement) {
    return Format("%016" PRIX64 " %016" PRIX64 " ", frame, pc) + Text(name) + Format("+%" PRIX64 "\r\n", displacement);
}

std::string CrashReportText::AddressStackLine(std::uint64_t frame, std::uint64_t pc, std::uint32_t section,
                                              std::uint32_t offset, std::string_view modulePath) {
    return Format("%016" PRIX64 " %016" PRIX64 " %04X:%08X ", frame, pc, section, offset) +
           Text(FileNameFromPath(modulePath)) + "\r\n";
}

std::string CrashReportText::ParamsLines(const std::span<const std::uint64_t, 4> words) {
    return Format("Params: %016" PRIX64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64 "\r\n\r\n", words[0], words[1],
                  words[2], words[3]);
}

// Here the pc comes before the frame, the reverse of the order in SymbolStackLine and
// AddressStackLine.
std::string CrashReportText::FramePointerStackLine(std::uint64_t pc, std::uint64_t frame, std::uint32_t section,
                                                   std::uint32_t offset, std::string_view modulePath) {
    return Format("%016" PRIX64 "  %016" PRIX64 "  %04X:%08X ", pc, frame, section, offset) +
           Text(FileNameFromPath(modulePath)) + "\r\n";
}

std::string CrashReportText::RegisterLines(const Platform::FaultRegisters& r) {
    return Format("RAX:%016" PRIX64 " RBX:%016" PRIX64 " RCX:%016" PRIX64 " RDX:%016" PRIX64 "\r\n", r.rax, r.rbx,
                  r.rcx, r.rdx) +
           Format("RSI:%016" PRIX64 " RDI:%016" PRIX64 " R8:%016" PRIX64 " R9:%016" PRIX64 "\r\n", r.rsi, r.rdi, r.r8,
                  r.r9) +
           Format("R10:%016" PRIX64 " R11:%016" PRIX64 " R12:%016" PRIX64 " R13:%016" PRIX64 "\r\n", r.r10, r.r11,
                  r.r12, r.r13) +
           Format("R14:%016" PRIX64 " R15:%016" PRIX64 "\r\n", r.r14, r.r15) +
           Format("RIP:%016" PRIX64 " RSP:%016" PRIX64 "  RBP:%016" PRIX64 "\r\n", r.rip, r.rsp, r.rbp) +
           Format("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", r.cs, r.ss, r.ds, r.es, r.fs, r.gs) +
           Format("Flags:%08" PRIX64 "\r\n", r.flags) + "\r\n";
}

std::string CrashReportText::SystemLine(std::string_view system, std::string_view release, std::string_view version,
                                        std::string_view machine) {
    return "System Ver: " + Text(system) + " " + Text(release) + " " + Text(version) + " Build " + Text(machine) +
           "\r\n";
}

// Both separators count, whichever comes last: "a\b/c.so" gives "c.so", a path without one comes
// back whole, and one ending in a separator gives an empty view. The result points into the
// caller's text and must not outlive it.
std::string_view CrashReportText::FileNameFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace Orvel
