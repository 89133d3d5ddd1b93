// Design pixels are 96-dpi pixels; the windows scale them by the DPI of the
// monitor they are on (the program declares itself per-monitor aware).
#pragma once
#include "win32ui/win32.h"

namespace orvanel::win32 {

inline constexpr int kDesignDpi = 96;

// The window's DPI, or the system's for a null window.
int DpiOf(HWND window);
inline int Scale(int designPixels, int dpi) { return MulDiv(designPixels, dpi, kDesignDpi); }

// The outer size that gives a client area of the given size, for a style at a DPI.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu, int dpi);

}  // namespace orvanel::win32
