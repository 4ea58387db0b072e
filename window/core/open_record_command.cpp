#include "open_record_command.h"

#include "card_journal.h"
#include "open_in_default_program.h"
#include "operator_messages.h"
#include "shared_library.h"

namespace tarnix {

void RunOpenRecordCommand(const CardRecordPlace& place, const FileOpener& open, WindowControls& controls) {
  std::filesystem::path record;
  try {
    record = place();
  } catch (const JournalError& error) {
    controls.ShowMessage(CardRecordNotOpened(error.where(), error.why()));
    return;
  }
  if (!IsThere(record)) {
    controls.ShowMessage(CardRecordNotMadeYet(PathText(record)));
    return;
  }
  if (const std::optional<std::string> why = open(record)) {
    controls.ShowMessage(CardRecordNotOpened(PathText(record), *why));
  }
}

}  // namespace tarnix
