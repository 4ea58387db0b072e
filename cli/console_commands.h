#pragma once

#include <span>
#include <string>
#include <string_view>

#include "card_commands.h"
#include "command_line.h"
#include "console.h"
#include "exit_code.h"
#include "program_options.h"

namespace tarnix {

// What a command runs with: the console, the options every program takes,
// and the desk its cards are read and written at.
struct CommandContext {
  Console& console;
  const ProgramOptions& options;
  CardDesk& desk;
};

// A command of the console program: one row of the table, with the function
// that runs it.
struct ConsoleCommand {
  std::string_view name;
  // Its forms, after the program's name, one a line.
  std::string_view synopsis;
  std::string_view description;
  std::span<const TakenOption> options;
  // Runs it to its end and gives the exit code; throws what ends it early
  // (command_failure.h).
  ExitCode (*run)(CommandContext& context, const CommandLine& line);
};

// Every command, in the order --help describes them.
std::span<const ConsoleCommand> ConsoleCommands();

// The text of --help: every command, the options every command takes and
// the exit codes.
std::string HelpText();

}  // namespace tarnix
