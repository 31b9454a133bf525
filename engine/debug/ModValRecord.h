#pragma once

// The marker macros of the modifiable values: M(literal), and M1 to M9 for several on one
// line, give the literal's value until Alt+R (with the debug keys on) re-reads it from the
// source file, and the value written there from then on. Include only where values are
// marked: the macro names are short.

#include <cstring>
#include <string>
#include <type_traits>

#include "engine/debug/ModValTool.h"

namespace Orvel {

// The value of a record: the literal until a reparse stored one.
template <class T>
T ModValRead(char* record, T literal) {
    ModValBox* box = record[0] != 0 ? ModValTool::Process().Register(record) : ModValTool::BoxOf(record);
    if (!box->set)
        return literal;
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(box->intValue);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(box->doubleValue);
    else
        return box->stringValue.c_str();
}

} // namespace Orvel

#define ORVEL_MODVAL_TEXT2(x) #x
#define ORVEL_MODVAL_TEXT(x) ORVEL_MODVAL_TEXT2(x)
// The record: state byte 1, an empty box address, the marker, the file, "<id>,<line>". It
// lies in writable data, so attaching a box needs no change of page protection.
#define ORVEL_MODVAL_RECORD()                                                                                          \
    ([]() -> char* {                                                                                                   \
        static char record[] = "\x01"                                                                                  \
                               "\x00\x00\x00\x00\x00\x00\x00\x00"                                                      \
                               "ORVELMODVAL" __FILE__ ORVEL_MODVAL_TEXT(__COUNTER__) "," ORVEL_MODVAL_TEXT(__LINE__);  \
        return record;                                                                                                 \
    }())
#define M(value) ::Orvel::ModValRead(ORVEL_MODVAL_RECORD(), value)
#define M1(value) M(value)
#define M2(value) M(value)
#define M3(value) M(value)
#define M4(value) M(value)
#define M5(value) M(value)
#define M6(value) M(value)
#define M7(value) M(value)
#define M8(value) M(value)
#define M9(value) M(value)
