#pragma once

#include <string>
#include <vector>

#include "console.h"
#include "reader_library_location.h"

namespace tarnix {

// The console program, tarnix-cli: runs the command its arguments name (the
// program's name not among them) on the reader library found at the
// location, and gives the exit code (exit_code.h). Nothing it is given ends
// it otherwise: every fault is told on the console's standard error.
int RunConsoleProgram(std::vector<std::string> arguments, Console& console,
                      ReaderLibraryLocation readerLocation = DefaultReaderLibraryLocation());

}  // namespace tarnix
