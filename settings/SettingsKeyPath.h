#pragma once
#include <cstddef>

// Size of the buffer the program entry builds the settings key path in.
constexpr size_t SettingsKeyPathSize = 100;

// Writes "SOFTWARE\vorra\" followed by the window title into `buffer`, every blank of
// the whole path replaced by an underscore: SOFTWARE\vorra\Fråga_Pellvik for the
// program's title. Always terminated; a path too long for the buffer is cut.
void buildSettingsKeyPath(const char* windowTitle, char* buffer, size_t bufferSize);
