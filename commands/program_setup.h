#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bound_reader_library.h"
#include "card_commands.h"
#include "card_record_file.h"
#include "card_journals.h"
#include "program_options.h"

namespace tarnix {

// A window's options: those of its command line over the settings files'.
// Throws UsageError for an argument that is no option of a window, and
// SettingsError for a settings file that cannot be understood.
ProgramOptions WindowOptions(std::vector<std::string> arguments);

// What a program runs its commands with, set up alike in every program: the
// reader library, found where every program looks for it; the card record
// and, where one is set up, the shared register; this desk's names; and
// whether written cards are read back.
// Nothing is opened or read here: the reader library is loaded, and the
// record and register are reached, at the first command.
class ProgramSetup {
 public:
  explicit ProgramSetup(const ProgramOptions& options,
                        ReaderLibraryLocation readerLocation = DefaultReaderLibraryLocation());
  ProgramSetup(const ProgramSetup&) = delete;
  ProgramSetup& operator=(const ProgramSetup&) = delete;

  CardDesk& desk() { return desk_; }
  // The card record this program appends to.
  CardRecordFile& record() { return *record_; }

 private:
  BoundReaderLibrary reader_;
  CardRecordFile* record_ = nullptr;
  CardJournals journals_;
  CardDesk desk_;
};

}  // namespace tarnix
