/*
 * Checks the text of a crash report piece by piece without raising a real fault. A fault cause
 * becomes a code, the code finds a row in the name table, and the row's name goes into the
 * report's first line. Expected strings are written out whole, so spacing, letter case, digit
 * counts and the closing \r\n are all part of the check. Later tests build a full report from a
 * hand-filled fault record, write a report to disk, and exercise the guard that sorts faults
 * arriving while one is already being handled.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/debug/CrashCatcher.h"
#include "engine/debug/CrashGuard.h"
#include "engine/debug/CrashReportText.h"
#include "engine/debug/ExceptionNames.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

using Test::TempFolder;

using Platform::FaultCause;

TEST(ExceptionNamesTest, EveryRowNamesItsCodeInTheExceptionLine) {
    std::size_t rows = 0;
    for (const ExceptionName& row : kExceptionNameTable) {
        // This code marks the end of the table, so its row is neither printed nor counted among
        // the 29.
        if (row.code == 0xFFFFFFFF)
            break;
        ++rows;
        char code[16];
        std::snprintf(code, sizeof code, "0x%x", row.code);
        // The code is in lowercase hex and the address has 16 padded digits, while the thread is
        // uppercase hex without padding: 0x1A4 gives 1A4.
        EXPECT_EQ(CrashReportText::ExceptionLine(row.code, 0x401000, 0x1A4),
                  std::string("Exception: ") + row.name + " (code " + code +
                      ") at address 0000000000401000 in thread 1A4\r\n");
    }
    EXPECT_EQ(rows, 29u);
    // The loop above stops at the first end mark, so the last row is checked separately.
    EXPECT_EQ(kExceptionNameTable.back().code, 0xFFFFFFFFu);
}

// A code without a row still gives its number, address and thread; just the wording before the
// code changes.
TEST(ExceptionNamesTest, CodesOutsideTheTableGiveTheUnknownLine) {
    EXPECT_EQ(CrashReportText::ExceptionLine(0xE06D7363, 0x00007FFF12345678, 0xBEEF),
              "Unknown exception: (code 0xe06d7363) at address 00007FFF12345678 in thread BEEF\r\n");
    // A known code for contrast. The address 0x10 is padded to 16 digits, the thread 1 is not.
    EXPECT_EQ(CrashReportText::ExceptionLine(0xC0000005, 0x10, 1),
              "Exception: Access Violation (code 0xc0000005) at address 0000000000000010 in thread 1\r\n");
}

// Goes through both steps, cause to code and code to name, so a wrong entry in either mapping
// shows up here.
TEST(ExceptionNamesTest, EachFaultCauseMapsOntoItsRow) {
    const struct {
        FaultCause cause;
        const char* name; // null: the unknown line
    } cases[] = {
        {FaultCause::AccessViolation, "Access Violation"},
        {FaultCause::StackOverflow, "Stack Overflow"},
        {FaultCause::Misalignment, "Data Type Misalignment"},
        {FaultCause::PageError, "In Page Error"},
        {FaultCause::IllegalInstruction, "Illegal Instruction"},
        {FaultCause::PrivilegedInstruction, "Privileged Instruction"},
        {FaultCause::IntegerDivideByZero, "Integer Divide by Zero"},
        {FaultCause::IntegerOverflow, "Integer Overflow"},
        {FaultCause::FloatDivideByZero, "Divide by Zero"},
        {FaultCause::FloatOverflow, "Float Overflow"},
        {FaultCause::FloatUnderflow, "Float Underflow"},
        {FaultCause::FloatInexact, "Float Inexact Result"},
        {FaultCause::FloatInvalid, "Float Invalid Operation"},
        {FaultCause::FloatSubscript, "Array Bounds Exceeded"},
        {FaultCause::Breakpoint, "Breakpoint"},
        {FaultCause::SingleStep, "Single step"},
        {FaultCause::Abort, nullptr},
        {FaultCause::Terminate, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = FindExceptionName(ExceptionCodeForFault(c.cause));
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << static_cast<int>(c.cause);
        else
            EXPECT_STREQ(name, c.name);
    }
    // Neither cause has a name, so the code must differ for the exception line to tell an abort
    // from a terminate.
    EXPECT_NE(ExceptionCodeForFault(FaultCause::Abort), ExceptionCodeForFault(FaultCause::Terminate));
}

TEST(CrashReportTextTest, ModuleAndTitleLines) {
    EXPECT_EQ(CrashReportText::ModuleLines("/opt/orvel/bin/orvel", 1, 0x1234),
              "Module: orvel\r\nLogical Address: 0001:00001234\r\n\r\n");
    // An empty path and zero numbers keep both lines, so the shape of the report stays the same
    // when no module is known.
    EXPECT_EQ(CrashReportText::ModuleLines("", 0, 0), "Module: \r\nLogical Address: 0000:00000000\r\n\r\n");
    EXPECT_EQ(CrashReportText::Title(0x10, 0xABCDEF), "Exception at 0010:00ABCDEF");
    // A backslash ends a folder name just as a slash does; with no separator the whole text is the
    // file name.
    EXPECT_EQ(CrashReportText::FileNameFromPath("C:\\game\\kavrin.exe"), "kavrin.exe");
    EXPECT_EQ(CrashReportText::FileNameFromPath("lib/libc.so.6"), "libc.so.6");
    EXPECT_EQ(CrashReportText::FileNameFromPath("plain"), "plain");
}

TEST(CrashReportTextTest, StackLines) {
    // The offset after the plus sign is hex without padding: 0x20 prints as +20.
    EXPECT_EQ(CrashReportText::SymbolStackLine(0x7FFC0000, 0x401020, "main", 0x20),
              "000000007FFC0000 0000000000401020 main+20\r\n");
    EXPECT_EQ(CrashReportText::AddressStackLine(0x7FFC0010, 0x55550000ABCD, 0xF, 0xABCD, "/usr/lib/libSDL2.so"),
              "000000007FFC0010 000055550000ABCD 000F:0000ABCD libSDL2.so\r\n");
    // The columns keep the order of the arguments and have two spaces between them, unlike the
    // single spaces of the two forms above.
    EXPECT_EQ(CrashReportText::FramePointerStackLine(0x401020, 0x7FFC0000, 1, 0x20, "/bin/orvel"),
              "0000000000401020  000000007FFC0000  0001:00000020 orvel\r\n");
}

TEST(CrashReportTextTest, RegisterBlockHoldsEveryX8664Register) {
    Platform::FaultRegisters r;
    // The general registers get values that differ from each other, so two swapped registers would
    // change the text.
    r.rax = 0x1111111111111111;
    r.rbx = 2;
    r.rcx = 3;
    r.rdx = 4;
    r.rsi = 5;
    r.rdi = 6;
    r.r8 = 8;
    r.r9 = 9;
    r.r10 = 10;
    r.r11 = 11;
    r.r12 = 12;
    r.r13 = 13;
    r.r14 = 14;
    // With all bits set, the value must print as sixteen F digits, not as a negative number.
    r.r15 = 0xFFFFFFFFFFFFFFFF;
    r.rip = 0x401000;
    r.rsp = 0x7FFC1000;
    r.rbp = 0x7FFC2000;
    r.cs = 0x33;
    r.ss = 0x2B;
    r.fs = 0;
    r.gs = 0;
    r.flags = 0x10246;
    // DS and ES are not set above but still print as 0000. Segment registers take four digits, the
    // flags eight.
    EXPECT_EQ(CrashReportText::RegisterLines(r),
              "RAX:1111111111111111 RBX:0000000000000002 RCX:0000000000000003 RDX:0000000000000004\r\n"
              "RSI:0000000000000005 RDI:0000000000000006 R8:0000000000000008 R9:0000000000000009\r\n"
              "R10:000000000000000A R11:000000000000000B R12:000000000000000C R13:000000000000000D\r\n"
              "R14:000000000000000E R15:FFFFFFFFFFFFFFFF\r\n"
              "RIP:0000000000401000 RSP:000000007FFC1000  RBP:000000007FFC2000\r\n"
              "CS:0033 SS:002B DS:0000 ES:0000 FS:0000 GS:0000\r\n"
              "Flags:00010246\r\n"
              "\r\n");
}

TEST(CrashReportTextTest, ReportWithoutApplicationEndsWithTheSystemLine) {
    Platform::FaultRecord record;
    record.cause = FaultCause::IntegerDivideByZero;
    record.instructionAddress = 0; // in no module
    record.threadId = 0x42;
    std::string title;
    // The null host stands for a crash with no application attached. The title is filled by the
    // same call and carries the same section and offset as the Logical Address line.
    const std::string report = CrashCatcher::BuildReport(record, nullptr, title);
    EXPECT_TRUE(
        report.starts_with("Exception: Integer Divide by Zero (code 0xc0000094) at address "
                           "0000000000000000 in thread 42\r\nModule: \r\nLogical Address: 0000:00000000\r\n\r\n"))
        << report;
    EXPECT_EQ(title, "Exception at 0000:00000000");
    EXPECT_NE(report.find("\r\nRAX:0000000000000000 "), std::string::npos);
    // Searches from the back, then expects the first line end after this label to be the report's
    // final two bytes, so nothing can follow the system line.
    const std::size_t system = report.rfind("System Ver: ");
    ASSERT_NE(system, std::string::npos);
    EXPECT_EQ(report.find("\r\n", system), report.size() - 2) << "the system line is the last";
}

TEST(CrashReportTextTest, CrashFileKeepsTheReportBytes) {
    TempFolder folder;
    const std::string report = "Exception: x\r\nModule: y\r\n";
    ASSERT_TRUE(CrashCatcher::WriteCrashFile(folder.Path() / "crash.txt", report));
    // The file is the report plus one blank line. Its \r\n pairs must reach the disk unchanged,
    // without a second \r added.
    EXPECT_EQ(TempFolder::Read(folder.Path() / "crash.txt"), report + "\r\n");
    // A missing folder is not created; the write reports failure through its result.
    EXPECT_FALSE(CrashCatcher::WriteCrashFile(folder.Path() / "missing" / "crash.txt", report));
}

// The first caller takes the guard and it stays taken. Thread 7 coming back means a fault inside
// the handling itself, while thread 8 is a separate fault, so the two get different answers.
TEST(CrashGuardTest, OneFaultAtATime) {
    CrashGuard guard;
    EXPECT_FALSE(guard.IsTaken());
    EXPECT_EQ(guard.Enter(7), CrashGuard::Entry::First);
    EXPECT_TRUE(guard.IsTaken());
    EXPECT_EQ(guard.Enter(7), CrashGuard::Entry::SameThread);
    EXPECT_EQ(guard.Enter(8), CrashGuard::Entry::OtherThread);
}

} // namespace
} // namespace Orvel
