// For information beside the dialog of the same controls: an empty window
// of the operator window's client size and title, made and shown the way the
// program makes and shows its own, built with the same compiler and flags;
// the floor of the program's size and start-up. Built a second time with the
// program's manifest and one text entry in the designed font, which brings in
// what any window of standard controls in the desktop's visual style pays for
// before its controls.
#include <windows.h>

#include <commctrl.h>

#include "control_design.h"

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
#if defined(TARNIX_REFERENCE_WITH_ENTRY)
  INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);
#endif
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"TarnixReferenceWindow";
  RegisterClassExW(&windowClass);

  const tarnix::PlacedControl& design = tarnix::WindowLayout();
  RECT frame{0, 0, tarnix::TwipsToPixels(design.width, tarnix::kDesignDpi),
             tarnix::TwipsToPixels(design.height, tarnix::kDesignDpi)};
  AdjustWindowRectEx(&frame, tarnix::kWindowStyle, FALSE, 0);
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"Tarnix V2", tarnix::kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
#if defined(TARNIX_REFERENCE_WITH_ENTRY)
  HWND entry = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"00001", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 73, 28,
                               window, nullptr, instance, nullptr);
  const LOGFONTW font = tarnix::DesignedFont(tarnix::ControlFor(tarnix::EntryId::txtIDB1B0), tarnix::kDesignDpi);
  SendMessageW(entry, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectW(&font)), FALSE);
#endif
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
