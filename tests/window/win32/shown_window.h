#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bound_reader_library.h"
#include "command_cases.h"
#include "control_layout.h"
#include "findings.h"
#include "recorded_desk.h"
#include "operator_window.h"
#include "unicode_text.h"
#include "window_text.h"

namespace tarnix {

// The window as the program makes it, on the reader library it binds by
// name from the given place, shown, with every message it would show kept
// instead of opening a message box. Driven through its controls, found by
// their names in the layout table, as an operator drives it: clicks, typed
// characters and keys go through the window's own message handling.
struct ShownWindow {
  BoundReaderLibrary reader;
  RecordedDesk recorded;
  KeptJournal& journal = recorded.journal();
  OperatorWindow window{recorded.desk(), recorded.place()};
  std::vector<OperatorMessage> messages;
  // Every question asked, and the answer each gets.
  std::vector<OperatorMessage> questions;
  bool answer = false;

  explicit ShownWindow(ReaderLibraryLocation location = DefaultReaderLibraryLocation(),
                       std::optional<std::filesystem::path> recordPath = std::nullopt)
      : reader(std::move(location)), recorded(reader, std::move(recordPath)) {
    window.SetMessageSink([this](const OperatorMessage& message) { messages.push_back(message); });
    window.SetQuestionSink([this](const OperatorMessage& question) {
      questions.push_back(question);
      return answer;
    });
    window.SetFileOpener(recorded.opener());
    ShowWindow(window.handle(), SW_SHOWNORMAL);
    UpdateWindow(window.handle());
    SetForegroundWindow(window.handle());
    Pump();
  }

  ~ShownWindow() {
    for (const auto& [timer, action] : laterActions) KillTimer(nullptr, timer);
    laterActions.clear();
  }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  HWND Find(const std::string& name) const {
    HWND control = window.Control(name);
    if (control == nullptr) ADD_FAILURE() << "no control " << name;
    return control;
  }

  // Runs what is waiting in the thread's queue as the program's loop would.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) window.HandleMessage(message);
  }

  // A press of the mouse on the control.
  void Click(const std::string& name) {
    SendMessageW(Find(name), BM_CLICK, 0, 0);
    Pump();
  }

  // A click that waits in the queue, as one made while the window did not
  // respond: handled once messages are taken from the queue again.
  void ClickLater(const std::string& name) {
    HWND control = Find(name);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }

  // Runs action from a timer of the thread's, once its messages have been
  // taken for ms; never once the window has gone.
  void Later(UINT ms, std::function<void()> action) {
    laterActions[SetTimer(nullptr, 0, ms, RunLater)] = std::move(action);
  }
  inline static std::map<UINT_PTR, std::function<void()>> laterActions;
  static void CALLBACK RunLater(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const auto action = laterActions.extract(timer);
    if (!action.empty()) action.mapped()();
  }

  // The control asked to draw itself again; Drawn, whether it has since.
  void Invalidate(const std::string& name) { InvalidateRect(Find(name), nullptr, TRUE); }
  bool Drawn(const std::string& name) const { return GetUpdateRect(Find(name), nullptr, FALSE) == FALSE; }

  // A press of the mouse on the control that waits in the queue, as one
  // made while the window did not respond; with doubleClick, the second
  // press of a double click, which Windows sends a button as a double click.
  void PressLater(const std::string& name, bool doubleClick = false) {
    PostMessageW(Find(name), doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  }

  // The mouse held down on the control moved a little within it, then let
  // go; handled now.
  void Release(const std::string& name) {
    HWND control = Find(name);
    PostMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(6, 4));
    Pump();
  }

  // A double click on the control as Windows sends it: a click, then a
  // double click in place of the second press, and the release; each
  // click handled as it comes.
  void DoubleClick(const std::string& name) {
    HWND control = Find(name);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
    PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
  }

  // The key held down on the control, as Windows sends it: a key-down, then
  // a key-down with the key's previous state set (bit 30) for each repeat,
  // then the key-up; each handled before the next comes, as time passes
  // between them.
  void HoldKey(const std::string& name, WPARAM key, int repeats) {
    TabTo(name);
    constexpr LPARAM kOnce = 1;
    constexpr LPARAM kWasDown = LPARAM{1} << 30;
    PostMessageW(GetFocus(), WM_KEYDOWN, key, kOnce);
    Pump();
    for (int repeat = 0; repeat < repeats; ++repeat) {
      PostMessageW(GetFocus(), WM_KEYDOWN, key, kOnce | kWasDown);
      Pump();
    }
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    Pump();
  }

  // Alt and the key pressed and let go, wherever the focus is, as Windows
  // sends them: system keys, with Alt down in the keyboard state and in
  // each message's context bit (29).
  void AccessKey(char key) { HoldAlt(key, 0); }

  // Alt and the key held down on the control, the key repeating as HoldKey
  // sends it; Alt let go a moment before the key, as a hand may, the key
  // still repeating, now as a key of its own.
  void HoldAccessKey(const std::string& name, char key, int repeats) {
    SetFocus(Find(name));
    HoldAlt(key, repeats, 2);
  }

  void HoldAlt(char key, int repeats, int repeatsAfterAlt = 0) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    constexpr LPARAM kOnce = 1;
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    constexpr LPARAM kWasDown = LPARAM{1} << 30;
    constexpr LPARAM kGoingUp = LPARAM{1} << 31;
    PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_MENU, kOnce | kAltDown);
    PostMessageW(GetFocus(), WM_SYSKEYDOWN, static_cast<WPARAM>(key), kOnce | kAltDown);
    Pump();
    for (int repeat = 0; repeat < repeats; ++repeat) {
      PostMessageW(GetFocus(), WM_SYSKEYDOWN, static_cast<WPARAM>(key), kOnce | kAltDown | kWasDown);
      Pump();
    }
    if (repeatsAfterAlt > 0) {
      PostMessageW(GetFocus(), WM_KEYUP, VK_MENU, kOnce | kWasDown | kGoingUp);
      keys[VK_MENU] = 0;
      SetKeyboardState(keys);
      for (int repeat = 0; repeat < repeatsAfterAlt; ++repeat) {
        PostMessageW(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), kOnce | kWasDown);
        Pump();
      }
      PostMessageW(GetFocus(), WM_KEYUP, static_cast<WPARAM>(key), kOnce | kWasDown | kGoingUp);
      Pump();
      return;
    }
    PostMessageW(GetFocus(), WM_SYSKEYUP, static_cast<WPARAM>(key), kOnce | kAltDown | kWasDown | kGoingUp);
    PostMessageW(GetFocus(), WM_KEYUP, VK_MENU, kOnce | kWasDown | kGoingUp);
    Pump();
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
  }

  // Alt+Space, as a hand presses it, opens the window's system menu; the
  // keys given then go to the menu, posted once it runs its own loop (from a
  // timer, which that loop dispatches), and the command the menu sends is
  // handled as it comes. A menu the keys leave open is ended after a while.
  void SystemMenu(std::vector<std::pair<UINT, WPARAM>> keys) {
    menuKeys = std::move(keys);
    menuTicks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, kMenuTickMs, KeysForOpenMenu);
    AccessKey(' ');
    KillTimer(nullptr, timer);
  }
  // The keys SystemMenu hands the menu once it is open, and the timer's
  // ticks since.
  inline static std::vector<std::pair<UINT, WPARAM>> menuKeys;
  inline static int menuTicks = 0;
  static constexpr UINT kMenuTickMs = 10;
  static constexpr int kMenuEndTicks = 300;
  static void CALLBACK KeysForOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread) || (thread.flags & GUI_INMENUMODE) == 0) return;
    if (menuTicks++ == 0) {
      for (const auto& [message, key] : menuKeys) {
        PostMessageW(thread.hwndMenuOwner, message, key, message == WM_KEYUP ? 0xC0000001 : 1);
      }
    } else if (menuTicks > kMenuEndTicks) {
      EndMenu();
    }
  }

  // The entry's text selected and typed over, a character at a time.
  void Type(const std::string& entry, const std::string& text) {
    HWND edit = Find(entry);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    for (const wchar_t character : WideFromUtf8(text)) SendMessageW(edit, WM_CHAR, character, 1);
    Pump();
  }
  void Type(const cases::Texts& texts) {
    for (const auto& [entry, text] : texts) Type(entry, text);
  }

  // The focus moved to the control with Tab, as an operator moves it: the
  // dialog keyboard makes a button reached so the one Enter presses.
  void TabTo(const std::string& name) {
    for (std::size_t tabs = 0; tabs < ControlLayout().size() && Focused() != name; ++tabs) Key(VK_TAB);
    EXPECT_EQ(Focused(), name);
  }

  // A key pressed and let go on the control that has the focus, through the
  // window's keyboard handling; with Shift held down if asked.
  void Key(WPARAM key, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }

  std::string Text(const std::string& entry) const { return WindowText(Find(entry)); }

  std::string SelectedText(const std::string& entry) const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Find(entry), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return Utf8FromWide(WideFromUtf8(Text(entry)).substr(start, end - start));
  }

  bool IsChecked(const std::string& name) const { return SendMessageW(Find(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // The options set directly, as only a program could: none, or several.
  void SetOptions(const std::vector<std::string>& selected) {
    for (const PlacedControl& placed : ControlLayout()) {
      if (placed.kind != ControlKind::Option) continue;
      const bool checked = std::ranges::find(selected, placed.name) != selected.end();
      SendMessageW(Find(std::string(placed.name)), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }

  // The name of the control that has the focus; empty for none of ours.
  std::string Focused() const {
    HWND focus = GetFocus();
    for (const PlacedControl& placed : ControlLayout()) {
      if (window.Control(placed.name) == focus) return std::string(placed.name);
    }
    return {};
  }

  cases::Texts Texts() const {
    cases::Texts texts;
    for (const PlacedControl& placed : ControlLayout()) {
      if (placed.kind == ControlKind::Entry) texts[std::string(placed.name)] = Text(std::string(placed.name));
    }
    return texts;
  }

  // Everything the operator can set.
  cases::WindowState State() const {
    cases::WindowState state{Texts(), {}};
    for (const PlacedControl& placed : ControlLayout()) {
      if ((placed.kind == ControlKind::Option || placed.kind == ControlKind::CheckBox) &&
          IsChecked(std::string(placed.name))) {
        state.checked.insert(std::string(placed.name));
      }
    }
    return state;
  }
};

// How GoogleTest prints a message it compares.
inline void PrintTo(const OperatorMessage& message, std::ostream* out) { *out << cases::Describe(message); }

// Runs the test body once for each case of the table, named in its trace.
template <typename Cases, typename Body>
void ForEachCase(const Cases& cases, Body body) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body(c);
  }
}

}  // namespace tarnix

// Fails the test with what a shared procedure found, if anything.
#define VERIFY_NO_FINDINGS(findings)                    \
  do {                                                  \
    const tarnix::cases::Findings& found_ = (findings); \
    EXPECT_TRUE(found_.Empty()) << found_.Text();       \
  } while (false)
