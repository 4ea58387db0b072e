#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// What every program (both windows and the console program) takes from its
// command line, and the settings file, where they differ from the defaults.
struct ProgramOptions {
  // --record FILE: the card record, in place of the platform's default.
  std::optional<std::filesystem::path> record;
  // --register CONNECTION: the shared register, an ODBC connection string or
  // data source name; wins over the settings file's.
  std::optional<std::string> registerConnection;
  // Whether each written card is read back before it counts: yes unless
  // set. --no-check switches it off, over the settings file's
  // check-after-write.
  std::optional<bool> checkAfterWrite{};
  // The settings file that named the register; none where the command line
  // did, or none did.
  std::optional<std::filesystem::path> registerSettingsFile;
};

// Where the register's password is kept so that other accounts of this
// computer can see it: given on the command line (every account sees a
// process's arguments), or in a settings file others may read. Empty where
// it is not, or the connection holds none.
std::string ExposedRegisterPassword(const ProgramOptions& options);

// The command line cannot be understood; the text says why, naming the
// option.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// "The option --record needs a value: --record FILE."
std::string OptionNeedsValue(std::string_view option, std::string_view valueName);
// "The option --no-check takes no value."
std::string FlagGivenValue(std::string_view option);

// Takes the options every program knows out of the arguments (the program's
// name not among them), as "--record FILE" or "--record=FILE", and
// "--no-check"; the other arguments stay, in their order. Throws UsageError
// for an option without its value, and for a value given to --no-check.
ProgramOptions TakeProgramOptions(std::vector<std::string>& arguments);

}  // namespace tarnix
