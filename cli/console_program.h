#pragma once

#include <string>
#include <vector>

#include "card_commands.h"
#include "console.h"
#include "program_options.h"

namespace tarnix {

// The console program, tarnix-cli: runs the command its arguments name (the
// program's name not among them) at the desk every program sets up, and
// gives the exit code (exit_code.h). Nothing it is given ends it otherwise:
// every fault is told on the console's standard error.
int RunConsoleProgram(std::vector<std::string> arguments, Console& console);

// The command its arguments name (the options every program takes already
// taken out) at the desk, as the program runs it; its exit code.
int RunConsoleCommand(std::vector<std::string> arguments, Console& console, const ProgramOptions& options,
                      CardDesk& desk);

}  // namespace tarnix
