#include "button_command.h"

#include "range_error.h"
#include "read_command.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "write_command.h"

namespace tarnix {

void RunButtonCommand(ButtonId button, Reader& reader, WindowControls& controls) {
  try {
    if (button == ButtonId::cmdIDRead) {
      RunReadCommand(reader, controls);
    } else {
      RunWriteCommand(reader, controls);
    }
  } catch (const RangeError& error) {
    controls.ShowMessage(NumberOutOfRange(error));
    if (error.entry()) controls.FocusEntry(*error.entry());
  } catch (const ReaderLibraryError& error) {
    controls.ShowMessage(ReaderUnusable(error));
  } catch (const ReaderStatusError& error) {
    controls.ShowMessage(ReaderAnswerNotUnderstood(error));
  }
}

}  // namespace tarnix
