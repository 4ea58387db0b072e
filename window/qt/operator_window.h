#pragma once

#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "button_command.h"
#include "command_button_filter.h"
#include "control_look.h"
#include "held_key_filter.h"
#include "card_commands.h"
#include "open_record_command.h"
#include "window_controls.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;

namespace tarnix {

// The program's one window, frmRW, drawn with Qt Widgets: the controls of
// the layout table, kept by what they are for as they are made, mapped to
// and from the values the commands work on. The desk, with its reader and
// journal, is the caller's, and so is the card record the window opens for
// the operator: from the context menu of the window's background, or with
// Ctrl+O, the window's one action.
class OperatorWindow : public QWidget, public WindowControls {
  Q_OBJECT

 public:
  // How a message reaches the operator; a modal message box unless replaced.
  using MessageSink = std::function<void(const OperatorMessage&)>;
  // How a question reaches the operator and the answer comes back; a modal
  // message box unless replaced.
  using QuestionSink = std::function<bool(const OperatorMessage&)>;

  OperatorWindow(CardDesk& desk, CardRecordPlace record, QWidget* parent = nullptr);

  void SetMessageSink(MessageSink sink);
  void SetQuestionSink(QuestionSink sink);
  // How the card record is opened; OpenInDefaultProgram unless replaced.
  void SetFileOpener(FileOpener opener);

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
  void CreateControls();
  void AddOpenRecordAction();
  QWidget* NewControl(const PlacedControl& placed, QWidget* container);
  void SetTabOrder();
  QWidget* ControlOf(const PlacedControl& placed) const;

  ButtonCommands commands_;
  CardRecordPlace record_;
  FileOpener fileOpener_;
  QButtonGroup* formatOptions_;
  HeldKeyFilter* heldKeys_;
  CommandButtonFilter* commandButtons_;
  std::array<QAbstractButton*, kFormatCount> options_{};
  std::array<QLineEdit*, kEntryCount> entries_{};
  std::array<QAbstractButton*, kCheckBoxCount> checkBoxes_{};
  std::array<QAbstractButton*, kButtonCount> buttons_{};
  MessageSink messageSink_;
  QuestionSink questionSink_;
};

}  // namespace tarnix
