/*
 * Runs the console program's commands, so that any exception becomes a message and an exit code
 * through Guarded. RunProgram answers --help before reading settings or setting up a desk.
 * Otherwise it reads the program-wide options, lays them over the settings files, sets up the desk
 * and hands the words to RunCommand. RunCommand picks the command by its first word, parses the
 * remaining words against that command's options, warns once about an exposed register password
 * and calls the command's run function. RunConsoleCommand enters at RunCommand with options and a
 * desk already given.
 */
#include "console_program.h"

#include <algorithm>
#include <utility>

#include "command_failure.h"
#include "console_commands.h"
#include "console_messages.h"
#include "program_setup.h"
#include "settings_file.h"

namespace tarnix {

namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kEndOfOptions = "--";

bool AsksForHelp(const std::vector<std::string>& arguments) {
  const auto optionsEnd = std::ranges::find(arguments, kEndOfOptions);
  // --help counts only before a "--". A word after it belongs to the command, so "write -- --help"
  // runs write. Without a "--", the whole list is searched.
  return std::find(arguments.begin(), optionsEnd, kHelp) != optionsEnd;
}

const ConsoleCommand& CommandNamed(const std::string& name) {
  const auto commands = ConsoleCommands();
  // The command is found by its exact name. An empty name, from no arguments, gives
  // NoCommandGiven, and an unknown one gives NotACommand with every command's name; both are
  // thrown as UsageError.
  const auto found = std::ranges::find(commands, name, &ConsoleCommand::name);
  if (found != commands.end()) return *found;
  std::vector<std::string_view> names;
  for (const ConsoleCommand& command : commands) names.push_back(command.name);
  throw UsageError(name.empty() ? NoCommandGiven(names) : NotACommand(name, names));
}

ExitCode RunCommand(const std::vector<std::string>& arguments, Console& console, const ProgramOptions& options,
                    CardDesk& desk) {
  const ConsoleCommand& command = CommandNamed(arguments.empty() ? std::string() : arguments.front());
  // With no arguments, the name is empty and so are the remaining words; otherwise the remaining
  // words are everything after the command's name.
  const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  const CommandLine line = ParseCommandLine(command.name, rest, command.options);
  // Once a run; the register's own commands say it in their report.
  if (const std::string exposed = ExposedRegisterPassword(options); !exposed.empty() && command.name != "register") {
    Tell(console, WarningLine(exposed));
  }
  CommandContext context{console, options, desk};
  return command.run(context, line);
}

ExitCode RunProgram(std::vector<std::string> arguments, Console& console) {
  if (AsksForHelp(arguments)) {
    console.out << HelpText();
    return ExitCode::Done;
  }
  // The command line's options over the settings files', as in every program.
  const ProgramOptions options = SettingsWithOptions(SettingsFiles(), TakeProgramOptions(arguments));
  // setup stays in scope until the command returns, since the command runs at setup.desk().
  ProgramSetup setup(options);
  return RunCommand(arguments, console, options, setup.desk());
}

// Runs the work to its exit code; what ends it early is told.
template <typename Work>
int Guarded(Console& console, Work work) {
  ExitCode code = ExitCode::Done;
  // Every exception is caught, whatever its type. FailureOf turns it into the message told on the
  // console and the code returned.
  try {
    code = work();
  } catch (...) {
    const Failure failure = FailureOf(std::current_exception());
    Tell(console, failure.message);
    code = failure.code;
  }
  // The flush runs on both paths, so output written before a failure reaches the console before
  // the program's exit code is returned.
  console.out.flush();
  return static_cast<int>(code);
}

}  // namespace

int RunConsoleProgram(std::vector<std::string> arguments, Console& console) {
  // The lambda runs once, so the arguments can be moved into RunProgram.
  return Guarded(console, [&] { return RunProgram(std::move(arguments), console); });
}

int RunConsoleCommand(std::vector<std::string> arguments, Console& console, const ProgramOptions& options,
                      CardDesk& desk) {
  return Guarded(console, [&] { return RunCommand(arguments, console, options, desk); });
}

}  // namespace tarnix
