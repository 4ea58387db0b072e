/*
 * Splits a command's arguments into words, flags and valued options, against the options that
 * command declares, and throws UsageError for anything else. A single left-to-right pass does
 * this, and "--" turns every later argument into a word.
 */
#include "command_line.h"

#include <algorithm>

#include "console_messages.h"
#include "program_options.h"

namespace tarnix {

std::optional<std::string> CommandLine::Value(std::string_view option) const {
  const auto found = values.find(option);
  // An option not given yields nullopt; a given one never holds an empty value, since parsing
  // refuses those.
  if (found == values.end()) return std::nullopt;
  return found->second;
}

CommandLine ParseCommandLine(std::string_view command, std::span<const std::string> arguments,
                             std::span<const TakenOption> options) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An argument with a single "-", such as "-5", stays a word.
    if (optionsEnded || !argument.starts_with("--")) {
      line.words.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The name is the text before '=' or the whole argument: "--first=7" gives the name "--first"
    // and the value "7".
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const auto taken = std::ranges::find(options, name, &TakenOption::name);
    if (taken == options.end()) throw UsageError(OptionNotTaken(command, name));
    // A repeat is caught whether the option was given as a flag or with a value.
    if (line.flags.contains(name) || line.values.contains(name)) throw UsageError(OptionGivenTwice(name));
    if (!taken->TakesValue()) {
      if (equals != std::string::npos) throw UsageError(FlagGivenValue(name));
      line.flags.insert(name);
      continue;
    }
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value even where it begins with "--", and ++i keeps it
      // from being read again as an argument.
      value = arguments[++i];
    }
    // "--first=" gives an empty value and is refused like a missing one.
    if (!value || value->empty()) throw UsageError(OptionNeedsValue(taken->name, taken->valueName));
    line.values.emplace(name, *value);
  }
  return line;
}

}  // namespace tarnix
