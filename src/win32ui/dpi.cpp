/*
 * Finds a window's DPI and the outer size needed for a client area. The per-monitor functions of
 * user32.dll are looked up once, on first use, and system-wide ones step in where they are absent
 * or fail.
 */
#include "win32ui/dpi.h"

namespace orvanel::win32 {

namespace {

// Present from Windows 10 1607 on; looked up so the program also starts on older systems.
template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  // Without a screen context, or with a DPI of 0, the design's 96 is used, so Scale still works.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int DpiOf(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = User32Function<ForWindow>("GetDpiForWindow");
  if (window != nullptr && forWindow != nullptr) {
    const UINT dpi = forWindow(window);
    // GetDpiForWindow gives 0 for an invalid handle; the screen's DPI is used then.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu, int dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpi>("AdjustWindowRectExForDpi");
  // The frame grows outward from the client area, so left and top turn negative: -8 to 408 around
  // a 400-pixel client area is 416 wide.
  RECT rect{0, 0, clientWidth, clientHeight};
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&rect, style, menu ? TRUE : FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, exStyle);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace orvanel::win32
