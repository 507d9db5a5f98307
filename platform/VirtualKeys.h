#pragma once

// The Windows virtual-key codes the core reads. The numbers are the platform's, so the
// Win32 backend passes them straight through and the other backends map onto them.
namespace vk {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;  // Alt
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Insert = 0x2D;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Numpad0 = 0x60;
constexpr int F1 = 0x70;

// The OEM keys of the Swedish, Danish and Norwegian layouts, and the characters they
// type there without modifiers.
constexpr int Oem1 = 0xBA;       // dead diaeresis
constexpr int OemPlus = 0xBB;    // +
constexpr int OemComma = 0xBC;   // ,
constexpr int OemMinus = 0xBD;   // -
constexpr int OemPeriod = 0xBE;  // .
constexpr int Oem2 = 0xBF;       // '
constexpr int Oem3 = 0xC0;       // Ö (Swedish), Æ (Danish), Ø (Norwegian)
constexpr int Oem4 = 0xDB;       // dead acute accent
constexpr int Oem5 = 0xDC;       // section sign
constexpr int Oem6 = 0xDD;       // Å
constexpr int Oem7 = 0xDE;       // Ä (Swedish), Ø (Danish), Æ (Norwegian)
constexpr int Oem102 = 0xE2;     // <
}  // namespace vk
