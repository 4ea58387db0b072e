/*
 * Runs the Read or Write command for a pressed button and turns its known failures into operator
 * messages. Any other exception is passed on. Press checks running_, which RunningFlag holds up
 * for the whole command. A press that re-enters through the window's message handling, or that
 * HandleWaitingInput handles afterwards, therefore returns at once. The constructor points the
 * journal's wait callback at the window's drawing, and the destructor empties it, so the journal
 * stops calling into the controls once this object is gone.
 */
#include "button_command.h"

#include "card_journal.h"
#include "operator_messages.h"
#include "range_error.h"
#include "read_command.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "write_command.h"

namespace tarnix {

namespace {

void RunCommand(ButtonId button, CardDesk& desk, WindowControls& controls) {
  try {
    // Any button other than Read runs the Write command.
    if (button == ButtonId::cmdIDRead) {
      RunReadCommand(desk, controls);
    } else {
      RunWriteCommand(desk, controls);
    }
  } catch (const RangeError& error) {
    controls.ShowMessage(NumberOutOfRange(error));
    // Only a RangeError that names its entry moves the focus; otherwise the message alone is
    // shown.
    if (error.entry()) controls.FocusEntry(*error.entry());
  } catch (const ReaderLibraryError& error) {
    controls.ShowMessage(ReaderUnusable(error));
  } catch (const ReaderStatusError& error) {
    controls.ShowMessage(ReaderAnswerNotUnderstood(error));
  } catch (const JournalError& error) {
    controls.ShowMessage(CardNotRecorded(error));
  }
}

// Lowers the flag however the command ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

ButtonCommands::ButtonCommands(CardDesk& desk, WindowControls& controls) : desk_(desk), controls_(controls) {
  desk_.journal.SetWhileWaiting([&controls] { controls.DrawWhileWaiting(); });
}

ButtonCommands::~ButtonCommands() { desk_.journal.SetWhileWaiting({}); }

void ButtonCommands::Press(ButtonId button) {
  if (running_) return;
  const RunningFlag running(running_);
  RunCommand(button, desk_, controls_);
  // This runs before the flag is lowered, so input queued during the command is handled while
  // running_ is still true and is dropped.
  controls_.HandleWaitingInput();
}

}  // namespace tarnix
