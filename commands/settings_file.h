#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "program_options.h"

namespace tarnix {

// A settings file says what the administrator set up for every program on a
// computer or for one account: lines of "name = value", with "#" starting a
// comment line. The names are those of the command-line options without
// their dashes:
//
//   register = DSN=cards
//   record = /srv/cards/desk-1.csv
//   check-after-write = no
//
// A relative record path is taken from the file's own folder;
// check-after-write takes yes or no. The file is
// UTF-8, with a byte-order mark or without, or UTF-16 with one, as Windows
// PowerShell 5.1 writes "> tarnix.ini".
class SettingsError : public std::runtime_error {
 public:
  SettingsError(const std::filesystem::path& file, int line, const std::string& why);
};

// The files looked at, in order, each overriding what the ones before it set:
// the machine-wide file an administrator deploys, then the account's own.
// Linux: /etc/tarnix/tarnix.conf, then $XDG_CONFIG_HOME/tarnix/tarnix.conf
// (else ~/.config/tarnix/tarnix.conf). Windows: %ProgramData%\Tarnix\tarnix.ini,
// then %APPDATA%\Tarnix\tarnix.ini.
std::vector<std::filesystem::path> SettingsFiles();

// What the file sets over what was set before; a file that does not exist
// sets nothing. Throws SettingsError, naming the file and line, for a line
// that is not a setting this program knows.
void ReadSettingsFile(const std::filesystem::path& file, ProgramOptions& options);

// The settings files in order, then the command line's options over them.
ProgramOptions SettingsWithOptions(const std::vector<std::filesystem::path>& files,
                                   const ProgramOptions& commandLine);

}  // namespace tarnix
