#include "program_setup.h"

#include <utility>

#include "settings_file.h"

namespace tarnix {

ProgramOptions WindowOptions(std::vector<std::string> arguments) {
  const ProgramOptions commandLine = TakeProgramOptions(arguments);
  if (!arguments.empty()) {
    throw UsageError("The window does not know \"" + arguments.front() +
                     "\". Its options are --record FILE and --register CONNECTION.");
  }
  return SettingsWithOptions(SettingsFiles(), commandLine);
}

ProgramSetup::ProgramSetup(const ProgramOptions& /*options*/, ReaderLibraryLocation readerLocation)
    : reader_(std::move(readerLocation)), desk_{reader_, journals_, {}, {}} {}

}  // namespace tarnix
