#pragma once

// The Windows virtual-key codes the core reads. The numbers are the platform's, so the
// Win32 backend passes them straight through and the other backends map onto them.
namespace vk {
constexpr int Back = 0x08;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Space = 0x20;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int F1 = 0x70;
}  // namespace vk
