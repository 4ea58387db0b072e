#include "operator_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "accessible_names.h"
#include "button_command.h"
#include "control_design.h"
#include "dpi.h"
#include "open_in_default_program.h"
#include "unicode_text.h"
#include "window_text.h"

namespace tarnix {

namespace {

constexpr wchar_t kWindowClass[] = L"TarnixOperatorWindow";
// The program's icon in its resources, when it has one.
constexpr int kIconResource = 1;
// Set in a key-down's lParam when the key was already down: a repeat of a
// key held down.
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;
// The subclass of Read and Write that keeps a click to one press.
constexpr UINT_PTR kCommandButtonSubclass = 2;
// The system menu's item that opens the card record. Windows keeps the
// low four bits of a system command for itself, and its own commands lie
// from 0xF000 up.
constexpr UINT kOpenRecordCommand = 0x0100;
// WM_GETDPISCALEDSIZE of Windows 10 1703, which the headers declare only
// for programs that need that version; older ones never send it.
constexpr UINT kGetDpiScaledSize = 0x02E4;

HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

// The accessibility framework names an edit control by the static text made
// last before it, shown or not: each entry gets one of its own just before
// it, never shown, so that the window looks as designed.
void MakeNameLabel(const PlacedControl& entry, HWND window) {
  const std::wstring name = WideFromUtf8(AccessibleTextOf(entry).name);
  if (CreateWindowExW(0, L"STATIC", name.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window, nullptr,
                      ProgramInstance(), nullptr) == nullptr) {
    throw std::runtime_error("a control of the window could not be made");
  }
}

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(ProgramInstance(), kWindowClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ProgramInstance();
  windowClass.hIcon = LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(kIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) throw std::runtime_error("the window class could not be registered");
}

}  // namespace

OperatorWindow::OperatorWindow(CardDesk& desk, CardRecordPlace record)
    : commands_(desk, *this), record_(std::move(record)), fileOpener_(OpenInDefaultProgram) {
  RegisterWindowClass(&OperatorWindow::WindowProcedure);
  const PlacedControl& design = WindowLayout();
  window_ = CreateWindowExW(0, kWindowClass, WideFromUtf8(design.caption).c_str(), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramInstance(), this);
  if (window_ == nullptr) throw std::runtime_error("the window could not be made");
  dpi_ = WindowDpi(window_);
  CreateControls();
  AddOpenRecordItem();
  SizeWindow();
  Select(kInitialFormat);
}

OperatorWindow::~OperatorWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  DeleteFonts(fonts_);
}

// Each control is made where it belongs, with its font, in the order the
// dialog keyboard walks them.
void OperatorWindow::CreateControls() {
  const auto layout = ControlLayout();
  controls_.assign(layout.size(), nullptr);
  controls_[RowOf(WindowLayout().name)] = window_;
  for (const ControlToMake& made : ControlsInMakingOrder()) {
    const PlacedControl* placed = made.placed;
    const auto row = static_cast<std::size_t>(placed - layout.data());
    if (placed->kind == ControlKind::Entry) MakeNameLabel(*placed, window_);
    const RECT place = PlaceAt(*placed, dpi_);
    HWND control = CreateWindowExW(made.exStyle, made.className, WideFromUtf8(placed->caption).c_str(), made.style,
                                   place.left, place.top, place.right - place.left, place.bottom - place.top, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(made.id)), ProgramInstance(), nullptr);
    if (control == nullptr) throw std::runtime_error("a control of the window could not be made");
    if (placed->fontPoints > 0) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*placed)), FALSE);
    // Entries take text of any length.
    if (placed->kind == ControlKind::Entry) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    controls_[row] = control;
    if (placed->kind == ControlKind::Button) {
      SetWindowSubclass(control, &CommandButtonProcedure, kCommandButtonSubclass, reinterpret_cast<DWORD_PTR>(this));
    }
    Keep(*placed, control);
    NameForScreenReaders(*placed, control);
  }
}

// The card record opens from the window's system menu, which the keyboard
// reaches with Alt+Space and a screen reader reads as any menu: an item of
// text, below the system's own, after a separator.
void OperatorWindow::AddOpenRecordItem() {
  HMENU menu = GetSystemMenu(window_, FALSE);
  if (menu == nullptr || !AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) ||
      !AppendMenuW(menu, MF_STRING, kOpenRecordCommand, WideFromUtf8(kOpenRecordCaption).c_str())) {
    throw std::runtime_error("the window's system menu could not be made");
  }
}

// What the accessibility framework does not derive from the control itself:
// a frame's name, as it shows no caption, and an entry's name and
// description.
void OperatorWindow::NameForScreenReaders(const PlacedControl& placed, HWND control) {
  const AccessibleText text = AccessibleTextOf(placed);
  if (text.name != ShownCaption(placed.caption) || !text.description.empty()) annotations_.Annotate(control, text);
}

// Keeps the control by what it is for.
void OperatorWindow::Keep(const PlacedControl& placed, HWND control) {
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](FormatOption option) { options_.at(option.format) = control; },
                 [&](EntryId entry) { entries_.at(static_cast<std::size_t>(entry)) = control; },
                 [&](CheckBoxId box) { checkBoxes_.at(static_cast<std::size_t>(box)) = control; },
                 [&](ButtonId button) { buttons_.at(static_cast<std::size_t>(button)) = control; },
             },
             placed.role);
}

SIZE OperatorWindow::ClientSize(int dpi) {
  const PlacedControl& design = WindowLayout();
  return {TwipsToPixels(design.width, dpi), TwipsToPixels(design.height, dpi)};
}

// The size of the window whose client area is the design's at dpi, as the
// frame's metrics at dpi give it.
SIZE OperatorWindow::WindowSize(int dpi) { return WindowSizeForClient(ClientSize(dpi), kWindowStyle, dpi); }

void OperatorWindow::SizeWindow() {
  SIZE outer = WindowSize(dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A frame drawn otherwise than its metrics at the DPI say (one that does
  // not scale with the window, say) leaves the client area off by its
  // difference: put that right from what the client area turned out to be.
  RECT client;
  GetClientRect(window_, &client);
  const SIZE designed = ClientSize(dpi_);
  if (client.right != designed.cx || client.bottom != designed.cy) {
    outer.cx += designed.cx - client.right;
    outer.cy += designed.cy - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Places every control and gives it its font again, at another DPI. The old
// fonts go only once no control uses them any more.
void OperatorWindow::LayOut(int dpi) {
  dpi_ = dpi;
  Fonts oldFonts;
  oldFonts.swap(fonts_);
  const auto layout = ControlLayout();
  for (std::size_t row = 0; row < layout.size(); ++row) {
    const PlacedControl& placed = layout[row];
    if (placed.kind == ControlKind::Window) continue;
    const RECT place = PlaceAt(placed, dpi);
    SetWindowPos(controls_[row], nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed.fontPoints > 0) SendMessageW(controls_[row], WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(placed)), TRUE);
  }
  DeleteFonts(oldFonts);
  SizeWindow();
}

// The control's font at the window's DPI, made once for each size and
// weight.
HFONT OperatorWindow::FontFor(const PlacedControl& placed) {
  HFONT& font = fonts_[{placed.fontPoints, placed.bold}];
  if (font == nullptr) {
    const LOGFONTW description = DesignedFont(placed, dpi_);
    font = CreateFontIndirectW(&description);
  }
  return font;
}

void OperatorWindow::DeleteFonts(Fonts& fonts) {
  for (auto& [key, font] : fonts) DeleteObject(font);
  fonts.clear();
}

HWND OperatorWindow::Control(std::string_view name) const {
  const std::size_t row = RowOf(name);
  return row < controls_.size() ? controls_[row] : nullptr;
}

void OperatorWindow::SetMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

void OperatorWindow::SetQuestionSink(QuestionSink sink) { questionSink_ = std::move(sink); }

void OperatorWindow::SetFileOpener(FileOpener opener) { fileOpener_ = std::move(opener); }

LRESULT CALLBACK OperatorWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<OperatorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<OperatorWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self->Handle(message, wParam, lParam);
}

LRESULT OperatorWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const std::size_t row = static_cast<std::size_t>(LOWORD(wParam) - kFirstControlId);
      if (HIWORD(wParam) == BN_CLICKED && row < controls_.size()) Pressed(ControlLayout()[row]);
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kOpenRecordCommand) {
        RunOpenRecordCommand(record_, fileOpener_, *this);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus leaves with the window and comes back to
      // the same control, after a message box too.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focusBeforeDeactivation_ = focus;
      } else {
        // The first time, the first stop of the tab order.
        HWND focus = focusBeforeDeactivation_ != nullptr && IsWindow(focusBeforeDeactivation_)
                         ? focusBeforeDeactivation_
                         : GetNextDlgTabItem(window_, nullptr, FALSE);
        if (focus != nullptr) {
          SetFocus(focus);
          return 0;
        }
      }
      break;
    case kGetDpiScaledSize: {
      // Asked before a move to a monitor of another scale (Windows 10 1703
      // and later): the design's client area at the new DPI, exactly, as
      // the frame does not scale as the client area does.
      *reinterpret_cast<SIZE*>(lParam) = WindowSize(static_cast<int>(wParam));
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Dragged to a monitor of another scale: lay out again at its DPI, at
      // the place Windows suggests, in the size the design gives (which is
      // the suggested size where Windows asks for it first).
      LayOut(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      // The controls still exist here, whichever way the window is closed.
      annotations_.Clear();
      if (endsLoopWhenClosed_) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK OperatorWindow::CommandButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                                       UINT_PTR, DWORD_PTR self) {
  if (reinterpret_cast<const OperatorWindow*>(self)->IsDroppedPress(message, wParam)) return 0;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(button, &CommandButtonProcedure, kCommandButtonSubclass);
  return DefSubclassProc(button, message, wParam, lParam);
}

// A push button takes the second press of a double click, which Windows
// sends it as WM_LBUTTONDBLCLK, for a press like any other, so that its
// release clicks again: it is dropped, and the system's double-click time
// alone decides what is a second click. And a press that begins while a
// command runs is dropped: the core drops a click during a command, but a
// press handled then (the mouse's, or Space's, which clicks as it comes up)
// and let go once the command has ended would click the button afterwards.
bool OperatorWindow::IsDroppedPress(UINT message, WPARAM wParam) const {
  if (message == WM_LBUTTONDBLCLK) return true;
  const bool press = message == WM_LBUTTONDOWN || (message == WM_KEYDOWN && wParam == VK_SPACE);
  return press && commands_.Running();
}

// A click or Space on a control: an option selects its format, a button
// runs its command.
void OperatorWindow::Pressed(const PlacedControl& placed) {
  if (const auto* option = std::get_if<FormatOption>(&placed.role)) {
    Select(option->format);
  } else if (const auto* button = std::get_if<ButtonId>(&placed.role)) {
    commands_.Press(*button);
  }
}

void OperatorWindow::HandleMessage(MSG& message) {
  if (HandleKeyboard(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool OperatorWindow::HandleKeyboard(MSG& message) {
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  // The key of the last access key stays one press while it is held, Alt
  // let go first or not: its repeats would otherwise type it into an entry.
  if (message.message == WM_SYSKEYDOWN && (message.lParam & kKeyWasDown) == 0 && message.wParam != VK_MENU) {
    accessKeyHeld_ = message.wParam;
  } else if ((message.message == WM_KEYUP || message.message == WM_SYSKEYUP) && message.wParam == accessKeyHeld_) {
    accessKeyHeld_ = 0;
  }
  if (keyDown && (message.lParam & kKeyWasDown) != 0 && message.wParam == accessKeyHeld_) return true;
  if (keyDown && IsRepeatedPress(message)) return true;
  if (message.message == WM_KEYDOWN && MoveAmongOptions(message.hwnd, message.wParam)) return true;
  return IsDialogMessageW(window_, &message) != FALSE;
}

// Enter and Space press a button, and an access key (Alt and a key, a
// system key) the control its caption marks. Held down, the key repeats its
// key-down, and the dialog keyboard presses the focused button again at each
// Enter, and the access key's control at each of its repeats, issuing a card
// per repeat; Space presses as it comes up, so its repeats only push the
// button in again. None is of use repeated, except Enter and Space typed
// into an entry.
bool OperatorWindow::IsRepeatedPress(const MSG& message) const {
  if ((message.lParam & kKeyWasDown) == 0) return false;
  if (message.message == WM_SYSKEYDOWN) return true;
  if (message.wParam != VK_RETURN && message.wParam != VK_SPACE) return false;
  return std::ranges::find(entries_, message.hwnd) == entries_.end();
}

// The arrow keys on an option move to the next or previous option, in the
// tab order and round, and select it. (Qt moves to the nearest option in the
// arrow's direction instead; both reach every option.)
bool OperatorWindow::MoveAmongOptions(HWND from, WPARAM key) {
  const bool forward = key == VK_DOWN || key == VK_RIGHT;
  if (!forward && key != VK_UP && key != VK_LEFT) return false;
  std::vector<FormatIndex> order;
  for (const PlacedControl* placed : TabOrder()) {
    if (const auto* option = std::get_if<FormatOption>(&placed->role)) order.push_back(option->format);
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (options_.at(order[i]) != from) continue;
    const FormatIndex next = order[(i + (forward ? 1 : order.size() - 1)) % order.size()];
    Select(next);
    SetFocus(options_.at(next));
    return true;
  }
  return false;
}

std::string OperatorWindow::EntryText(EntryId entry) const {
  return WindowText(entries_.at(static_cast<std::size_t>(entry)));
}

void OperatorWindow::SetEntryText(EntryId entry, const std::string& text) {
  SetWindowTextW(entries_.at(static_cast<std::size_t>(entry)), WideFromUtf8(text).c_str());
}

bool OperatorWindow::IsSelected(FormatIndex format) const {
  return SendMessageW(options_.at(format), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// One option of the group is checked; it alone is a tab stop, so that Tab
// visits the group once, at the selected format.
void OperatorWindow::Select(FormatIndex format) {
  for (std::size_t index = 0; index < options_.size(); ++index) {
    const bool selected = index == format;
    HWND option = options_[index];
    SendMessageW(option, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
    const LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
    SetWindowLongPtrW(option, GWL_STYLE, selected ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  }
}

bool OperatorWindow::IsTicked(CheckBoxId box) const {
  return SendMessageW(checkBoxes_.at(static_cast<std::size_t>(box)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OperatorWindow::ShowMessage(const OperatorMessage& message) {
  if (messageSink_) {
    messageSink_(message);
    return;
  }
  const UINT icon = message.kind == MessageKind::Warning       ? MB_ICONWARNING
                    : message.kind == MessageKind::Information ? MB_ICONINFORMATION
                                                               : MB_ICONERROR;
  MessageBoxW(window_, WideFromUtf8(message.text).c_str(), WideFromUtf8(WindowLayout().caption).c_str(), MB_OK | icon);
}

bool OperatorWindow::Ask(const OperatorMessage& question) {
  if (questionSink_) return questionSink_(question);
  return MessageBoxW(window_, WideFromUtf8(question.text).c_str(), WideFromUtf8(WindowLayout().caption).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Input that came while the command ran waited in the thread's queue, as
// the window did not respond; handled now, a press among it finds the
// command still running.
void OperatorWindow::HandleWaitingInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE)) {
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    HandleMessage(message);
  }
}

// Timers, and the painting the window and its controls wait for; input
// stays in the thread's queue for HandleWaitingInput. Taking messages from
// the queue at all keeps Windows from marking the window as not responding.
void OperatorWindow::DrawWhileWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&message);
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void OperatorWindow::FocusEntry(EntryId entry) {
  HWND edit = entries_.at(static_cast<std::size_t>(entry));
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

int OperatorWindow::RunMessageLoop() {
  endsLoopWhenClosed_ = true;
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    HandleMessage(message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace tarnix
