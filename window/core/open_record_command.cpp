/*
 * Copies the card record into the temporary folder and hands the copy to the opener, telling the
 * operator of each failure instead of letting it escape. Finding, testing and copying the record
 * sit inside the try, so only a JournalError they throw is caught and shown with its own place and
 * reason. The opener runs after the handler and reports failure by its return value. That failure
 * is named with the record's path, not the copy's.
 */
#include "open_record_command.h"

#include <chrono>

#include "card_journal.h"
#include "file_system.h"
#include "operator_messages.h"
#include "path_text.h"
#include "record_copy.h"

namespace tarnix {

void RunOpenRecordCommand(const CardRecordPlace& place, const FileOpener& open, WindowControls& controls) {
  const WhileWaiting drawing = [&controls] { controls.DrawWhileWaiting(); };
  std::filesystem::path record;
  std::filesystem::path copy;
  try {
    record = place();
    if (!IsThere(record)) {
      controls.ShowMessage(CardRecordNotMadeYet(PathText(record)));
      return;
    }
    copy = CopyRecordToLookAt(record, TemporaryFolder(), std::chrono::system_clock::now(), drawing);
  } catch (const JournalError& error) {
    controls.ShowMessage(CardRecordNotOpened(error.where(), error.why()));
    return;
  }
  if (const std::optional<std::string> why = open(copy, record, drawing)) {
    controls.ShowMessage(CardRecordNotOpened(PathText(record), *why));
  }
}

}  // namespace tarnix
