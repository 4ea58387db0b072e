#include "program_setup.h"

#include <utility>

namespace tarnix {

ProgramSetup::ProgramSetup(const ProgramOptions& /*options*/, ReaderLibraryLocation readerLocation)
    : reader_(std::move(readerLocation)), desk_{reader_, journals_, {}, {}} {}

}  // namespace tarnix
