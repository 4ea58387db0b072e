/*
 * Applies one reading to the window in a fixed order: the format is selected only when one was
 * recognised, then the reading's entry texts are set, then its follow-up messages are shown.
 */
#include "read_command.h"

#include "operator_messages.h"

namespace tarnix {

void RunReadCommand(CardDesk& desk, WindowControls& controls) {
  const CardReading reading = ReadCard(desk);
  if (reading.format != nullptr) controls.Select(reading.format->index);
  for (const auto& [entry, text] : reading.texts) controls.SetEntryText(entry, text);
  for (const OperatorMessage& message : MessagesAfter(reading)) controls.ShowMessage(message);
}

}  // namespace tarnix
