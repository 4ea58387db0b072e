#pragma once

#include <cstdint>
#include <string>

#include "operator_messages.h"
#include "wiegand_format.h"

namespace tarnix {

enum class CheckBoxId : std::uint8_t { chkIDADD1, chkIDLOCK };
inline constexpr std::size_t kCheckBoxCount = 2;

// What the Read and Write commands see of the window, whichever toolkit
// draws it: its controls' values and a way to tell the operator something
// and to ask.
class WindowControls {
 public:
  virtual ~WindowControls() = default;

  virtual std::string EntryText(EntryId entry) const = 0;
  virtual void SetEntryText(EntryId entry, const std::string& text) = 0;
  virtual bool IsSelected(FormatIndex format) const = 0;
  // Selects the format's option; every other option of the group clears.
  virtual void Select(FormatIndex format) = 0;
  virtual bool IsTicked(CheckBoxId box) const = 0;
  // Returns once the operator has seen it.
  virtual void ShowMessage(const OperatorMessage& message) = 0;
  // Asks the question and returns once the operator has answered: true for
  // yes. No is the answer given by default.
  virtual bool Ask(const OperatorMessage& question) = 0;
  // Gives the entry the focus with all its text selected, so that what the
  // operator types next replaces it.
  virtual void FocusEntry(EntryId entry) = 0;
  // Handles now the input that waited while a command ran and the window did
  // not respond, so that a press among it meets the running command.
  virtual void HandleWaitingInput() = 0;
  // Draws what needs drawing and runs the window's timers, taking no input:
  // called while a command waits for the card record, so that the window
  // does not freeze, and no press starts another command meanwhile.
  virtual void DrawWhileWaiting() = 0;
};

}  // namespace tarnix
