/*
 * Defines key numbers as compile-time constants that fit one byte. They name keys, not characters,
 * so a typed character must not be used in their place: 'a' is 0x61, the code of numpad 1, and '.'
 * is 0x2E, that of VK_DELETE.
 */
#pragma once

#include <cstdint>

namespace Orvel::Platform {

// Windows virtual-key codes, the key numbers of key messages. Letters and digits are
// their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
inline constexpr std::uint8_t VK_BACK = 0x08;
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_RETURN = 0x0D;
// Windows uses this and the next two codes for either the left or the right key.
inline constexpr std::uint8_t VK_SHIFT = 0x10;
inline constexpr std::uint8_t VK_CONTROL = 0x11;
inline constexpr std::uint8_t VK_MENU = 0x12; // Alt
inline constexpr std::uint8_t VK_PAUSE = 0x13;
// Caps Lock.
inline constexpr std::uint8_t VK_CAPITAL = 0x14;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_PRIOR = 0x21; // Page Up
inline constexpr std::uint8_t VK_NEXT = 0x22;  // Page Down
inline constexpr std::uint8_t VK_END = 0x23;
inline constexpr std::uint8_t VK_HOME = 0x24;
inline constexpr std::uint8_t VK_LEFT = 0x25;
inline constexpr std::uint8_t VK_UP = 0x26;
inline constexpr std::uint8_t VK_RIGHT = 0x27;
inline constexpr std::uint8_t VK_DOWN = 0x28;
// Print Screen.
inline constexpr std::uint8_t VK_SNAPSHOT = 0x2C;
inline constexpr std::uint8_t VK_INSERT = 0x2D;
inline constexpr std::uint8_t VK_DELETE = 0x2E;
// The digits run on without a gap, so digit n is VK_NUMPAD0 + n: 5 is 0x65.
inline constexpr std::uint8_t VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
inline constexpr std::uint8_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint8_t VK_ADD = 0x6B;
// 0x6C, skipped here, is the separator key in Windows.
inline constexpr std::uint8_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint8_t VK_DECIMAL = 0x6E;
inline constexpr std::uint8_t VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
inline constexpr std::uint8_t VK_F1 = 0x70; // to VK_F12 = 0x7B
inline constexpr std::uint8_t VK_F4 = 0x73;
inline constexpr std::uint8_t VK_F10 = 0x79;
inline constexpr std::uint8_t VK_F12 = 0x7B;
inline constexpr std::uint8_t VK_NUMLOCK = 0x90;
inline constexpr std::uint8_t VK_SCROLL = 0x91;
// The characters noted from here on are those of the US layout; on other layouts the same code may
// type something else.
inline constexpr std::uint8_t VK_OEM_1 = 0xBA;      // ;
inline constexpr std::uint8_t VK_OEM_PLUS = 0xBB;   // =
inline constexpr std::uint8_t VK_OEM_COMMA = 0xBC;  // ,
inline constexpr std::uint8_t VK_OEM_MINUS = 0xBD;  // -
inline constexpr std::uint8_t VK_OEM_PERIOD = 0xBE; // .
inline constexpr std::uint8_t VK_OEM_2 = 0xBF;      // /
inline constexpr std::uint8_t VK_OEM_3 = 0xC0;      // `
inline constexpr std::uint8_t VK_OEM_4 = 0xDB;      // [
inline constexpr std::uint8_t VK_OEM_5 = 0xDC;      // backslash
inline constexpr std::uint8_t VK_OEM_6 = 0xDD;      // ]
inline constexpr std::uint8_t VK_OEM_7 = 0xDE;      // '

} // namespace Orvel::Platform
