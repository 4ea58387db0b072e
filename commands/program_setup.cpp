/*
 * Turns options into a ready program. WindowOptions rejects any leftover argument and lays the
 * command line over the settings files. ProgramSetup builds the reader, the journals and the desk
 * from the finished options.
 */
#include "program_setup.h"

#include <memory>
#include <utility>

#include "desk.h"
#include "shared_register.h"
#include "waiting_rows.h"

#include "settings_file.h"

namespace tarnix {

ProgramOptions WindowOptions(std::vector<std::string> arguments) {
  const ProgramOptions commandLine = TakeProgramOptions(arguments);
  if (!arguments.empty()) {
    throw UsageError("The window does not know \"" + arguments.front() +
                     "\". Its options are --record FILE, --register CONNECTION and --no-check.");
  }
  return SettingsWithOptions(SettingsFiles(), commandLine);
}

ProgramSetup::ProgramSetup(const ProgramOptions& options, ReaderLibraryLocation readerLocation)
    : reader_(std::move(readerLocation)), desk_{reader_, journals_, {}, {}} {
  auto record = options.record ? std::make_unique<CardRecordFile>(*options.record) : std::make_unique<CardRecordFile>();
  // record_ points at the file that journals_ holds from here on, so it stays valid while the
  // setup lives.
  record_ = record.get();
  journals_.Add(std::move(record));
  // After the card record: nothing is claimed that the record does not hold.
  // What the register does not take waits beside the record.
  if (options.registerConnection) {
    // The lambda captures the record pointer and asks for its path each time the waiting-rows file
    // is wanted.
    journals_.Add(std::make_unique<SharedRegister>(*options.registerConnection,
                                                   [record = record_] { return WaitingRowsPath(record->path()); }));
  }
  const Desk names = ThisDesk();
  desk_.computer = names.computer;
  desk_.account = names.account;
  // Write checks are on unless a settings file or the command line turned them off.
  desk_.checkWrites = options.checkAfterWrite.value_or(true);
}

}  // namespace tarnix
