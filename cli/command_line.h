#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// An option a command takes: a flag ("--json") or, with the name of its
// value, an option that takes one ("--first N").
struct TakenOption {
  std::string_view name;
  std::string_view valueName;  // empty for a flag

  bool TakesValue() const { return !valueName.empty(); }
};

// A command's arguments, sorted out: its words in order, and the options
// given.
struct CommandLine {
  std::vector<std::string> words;
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;

  bool Has(std::string_view flag) const { return flags.contains(flag); }
  std::optional<std::string> Value(std::string_view option) const;
};

// Sorts out the arguments that follow the command's name against the options
// it takes, given as "--name", "--name VALUE" or "--name=VALUE". "--" ends
// the options; every other argument is a word, also one beginning with a
// single "-", as a negative number does. Throws UsageError for an option the
// command does not take, one given twice, a flag given a value and a value
// missing.
CommandLine ParseCommandLine(std::string_view command, std::span<const std::string> arguments,
                             std::span<const TakenOption> options);

}  // namespace tarnix
