#pragma once
#include <cstdint>

// Opaque handle of a native window (an HWND, a GtkWindow*, a scripted id) as it
// crosses the seam; 0 means none. Only the backend that made it looks inside.
using WindowId = uintptr_t;
