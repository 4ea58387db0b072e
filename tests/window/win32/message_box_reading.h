#pragma once

// Finding and reading a window of a thread as the tests see it: the program's
// window, or a message box standing over it, in this process or the
// program's.

#include <windows.h>

#include <string>

#include "window_text.h"

namespace tarnix {

namespace detail {
struct ThreadWindowSearch {
  const wchar_t* className;
  HWND found;
};
inline BOOL CALLBACK MatchThreadWindow(HWND candidate, LPARAM data) {
  auto* search = reinterpret_cast<ThreadWindowSearch*>(data);
  wchar_t name[64] = {};
  GetClassNameW(candidate, name, 64);
  if (_wcsicmp(name, search->className) == 0 && IsWindowVisible(candidate)) search->found = candidate;
  return TRUE;
}
}  // namespace detail

// The thread's visible top-level window of that class, or nullptr.
inline HWND VisibleThreadWindow(DWORD thread, const wchar_t* className) {
  detail::ThreadWindowSearch search{className, nullptr};
  EnumThreadWindows(thread, detail::MatchThreadWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The thread's message box, while one is open.
inline HWND OpenMessageBox(DWORD thread) { return VisibleThreadWindow(thread, L"#32770"); }

// What a message box shows: its title, its text and its icon.
struct MessageBoxContent {
  std::string title;
  std::string text;
  HICON icon = nullptr;
};

inline MessageBoxContent ReadMessageBox(HWND box) {
  MessageBoxContent content{WindowText(box), {}, nullptr};
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (_wcsicmp(className, L"Static") != 0) continue;
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      content.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else if (GetWindowTextLengthW(child) > 0) {
      content.text = WindowText(child);
    }
  }
  return content;
}

}  // namespace tarnix
