/*
 * Finds the DPI a window is shown at, and the outer size a window needs for a given client area.
 * It uses the per-monitor user32 functions where the running Windows has them, and the older
 * screen-wide calls otherwise. Each function is looked up once, on first call, and kept in a local
 * static.
 */
#include "dpi.h"

namespace tarnix {

namespace {

// Functions of later Windows versions, looked up when first needed, so that
// one program runs on the older ones too.
template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The cast goes through a generic function-pointer type first; a name the running user32 lacks
  // gives nullptr.
  return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
                           : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    // GetDpiForWindow gives zero for an invalid window, which falls through to the screen's DPI.
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

SIZE WindowSizeForClient(SIZE client, DWORD style, int dpi) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, client.cx, client.cy};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&frame, style, FALSE, 0);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace tarnix
