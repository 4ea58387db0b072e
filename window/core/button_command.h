#pragma once

#include "card_commands.h"
#include "control_layout.h"
#include "window_controls.h"

namespace tarnix {

// What pressing a button does, the same in every front end: runs its
// command (Read or Write) to its end on the window's thread and, when the
// command ends early, tells the operator why. After a number out of range
// the entry at fault takes the focus, ready for the correction. The program
// goes on either way; the next press tries the reader again.
//
// One press runs one command. A press that arrives while a command runs is
// dropped, never kept for later: one that a reader library delivers by
// running the window's messages inside its call, and one that waited while
// the window did not respond, which the window handles before the command
// counts as ended. Otherwise a click made impatient by a slow reader would
// write a second card, or the same card twice, with a number nobody saw.
//
// While a command waits for the card record, which another program holds,
// the window keeps drawing (WindowControls::DrawWhileWaiting).
class ButtonCommands {
 public:
  ButtonCommands(CardDesk& desk, WindowControls& controls);
  ~ButtonCommands();
  ButtonCommands(const ButtonCommands&) = delete;
  ButtonCommands& operator=(const ButtonCommands&) = delete;

  void Press(ButtonId button);
  // Whether a command is running: a front end drops the press that would
  // begin a click then too, as a press handled during the command and let go
  // after it would otherwise click once it has ended.
  bool Running() const { return running_; }

 private:
  CardDesk& desk_;
  WindowControls& controls_;
  bool running_ = false;
};

}  // namespace tarnix
