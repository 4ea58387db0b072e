#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accessible_annotations.h"
#include "button_command.h"
#include "control_design.h"
#include "card_commands.h"
#include "open_record_command.h"
#include "window_controls.h"

namespace tarnix {

// The program's one window, frmRW, drawn with the plain Win32 controls: the
// controls of the layout table, kept by what they are for as they are made,
// placed and lettered at the window's DPI, mapped to and from the values the
// commands work on. The desk, with its reader and journal, is the caller's,
// and so is the card record the window opens for the operator from an item
// of its system menu (Alt+Space).
class OperatorWindow : public WindowControls {
 public:
  // How a message reaches the operator; a modal message box unless replaced.
  using MessageSink = std::function<void(const OperatorMessage&)>;
  // How a question reaches the operator and the answer comes back; a modal
  // message box unless replaced.
  using QuestionSink = std::function<bool(const OperatorMessage&)>;

  // Makes the window and its controls, not yet shown.
  OperatorWindow(CardDesk& desk, CardRecordPlace record);
  ~OperatorWindow() override;
  OperatorWindow(const OperatorWindow&) = delete;
  OperatorWindow& operator=(const OperatorWindow&) = delete;

  HWND handle() const { return window_; }
  // The control of that name in the layout table; nullptr for none.
  HWND Control(std::string_view name) const;
  // The pixels per inch the window is laid out for.
  int Dpi() const { return dpi_; }

  void SetMessageSink(MessageSink sink);
  void SetQuestionSink(QuestionSink sink);
  // How the card record is opened; OpenInDefaultProgram unless replaced.
  void SetFileOpener(FileOpener opener);

  // Runs the thread's message loop, with the window's keyboard, until the
  // window is closed; gives the program's exit code.
  int RunMessageLoop();

  // A message taken from the thread's queue, as the program's loop handles
  // it: the window's keyboard first, then its window.
  void HandleMessage(MSG& message);

  std::string EntryText(EntryId entry) const override;
  void SetEntryText(EntryId entry, const std::string& text) override;
  bool IsSelected(FormatIndex format) const override;
  void Select(FormatIndex format) override;
  bool IsTicked(CheckBoxId box) const override;
  void ShowMessage(const OperatorMessage& message) override;
  bool Ask(const OperatorMessage& question) override;
  void FocusEntry(EntryId entry) override;
  void HandleWaitingInput() override;
  void DrawWhileWaiting() override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Read's and Write's own messages, before the button's: a click on either
  // is one press of it.
  static LRESULT CALLBACK CommandButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                                 DWORD_PTR self);
  bool IsDroppedPress(UINT message, WPARAM wParam) const;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void AddOpenRecordItem();
  void Keep(const PlacedControl& placed, HWND control);
  void NameForScreenReaders(const PlacedControl& placed, HWND control);
  static SIZE ClientSize(int dpi);
  static SIZE WindowSize(int dpi);
  void SizeWindow();
  void LayOut(int dpi);
  HFONT FontFor(const PlacedControl& placed);
  // The fonts of one DPI, by size and weight.
  using Fonts = std::map<std::pair<double, bool>, HFONT>;
  static void DeleteFonts(Fonts& fonts);
  void Pressed(const PlacedControl& placed);
  // The dialog keyboard: Tab and Shift+Tab through the tab order, the arrow
  // keys within the options, Enter and Space on a button, Space on a box;
  // a key held down presses once. True when the message was handled here
  // and is not to be dispatched.
  bool HandleKeyboard(MSG& message);
  bool IsRepeatedPress(const MSG& message) const;
  bool MoveAmongOptions(HWND from, WPARAM key);

  ButtonCommands commands_;
  CardRecordPlace record_;
  FileOpener fileOpener_;
  HWND window_ = nullptr;
  int dpi_ = kDesignDpi;
  // By row of the layout table; the window's own row holds the window.
  std::vector<HWND> controls_;
  std::array<HWND, kFormatCount> options_{};
  std::array<HWND, kEntryCount> entries_{};
  std::array<HWND, kCheckBoxCount> checkBoxes_{};
  std::array<HWND, kButtonCount> buttons_{};
  // The fonts of the current DPI.
  Fonts fonts_;
  // The control that had the focus when the window last lost it.
  HWND focusBeforeDeactivation_ = nullptr;
  // The key pressed last with Alt, while it is held down.
  WPARAM accessKeyHeld_ = 0;
  // Whether closing the window ends the thread's message loop.
  bool endsLoopWhenClosed_ = false;
  MessageSink messageSink_;
  QuestionSink questionSink_;
  AccessibleAnnotations annotations_;
};

}  // namespace tarnix
