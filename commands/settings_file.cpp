/*
 * Reads settings files of "name = value" lines into ProgramOptions and lays the command-line
 * options over them. SettingsFiles lists the places to look, system-wide first and then the
 * user's. SettingsWithOptions reads each file in that order into one ProgramOptions, so a later
 * file's setting replaces an earlier one's, and then any command-line option that was given wins.
 * A table of known settings, each with a function that checks and stores its value, drives the
 * parsing. Every fault throws SettingsError naming the file and line.
 */
#include "settings_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "path_text.h"
#include "unicode_text.h"

namespace tarnix {

namespace {

// Text that is all spaces gives an empty view. For example, "  a b \r" gives "a b".
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A value any text is, where the setting takes any.
constexpr std::string_view kAnyText;

struct Setting {
  std::string_view name;
  std::string_view accepted;  // what it takes, where it does not take any text
  // Keeps the value; false for one it does not take.
  bool (*keep)(ProgramOptions& options, const std::filesystem::path& file, const std::string& value);
};

// "yes" or "no", in capitals or not.
std::optional<bool> YesOrNo(std::string_view value) {
  // Only the words yes and no are accepted, in any ASCII case, so "Yes" and "NO" work and anything
  // else gives no value.
  if (EqualIgnoringAsciiCase(value, "yes")) return true;
  if (EqualIgnoringAsciiCase(value, "no")) return false;
  return std::nullopt;
}

constexpr std::array kSettings = {
    Setting{"register", kAnyText,
            [](ProgramOptions& options, const std::filesystem::path& file, const std::string& value) {
              options.registerConnection = value;
              // The file that named the register is remembered so that ExposedRegisterPassword can
              // check who may read it.
              options.registerSettingsFile = file;
              return true;
            }},
    Setting{"record", kAnyText,
            [](ProgramOptions& options, const std::filesystem::path& file, const std::string& value) {
              // A relative value is taken from the settings file's own folder, so record =
              // cards.csv in /etc/tarnix/tarnix.conf gives /etc/tarnix/cards.csv. An absolute
              // value replaces the folder entirely.
              options.record = file.parent_path() / PathFromUtf8(value);
              return true;
            }},
    Setting{"check-after-write", "yes or no",
            [](ProgramOptions& options, const std::filesystem::path&, const std::string& value) {
              // A value that is not accepted clears any earlier check-after-write setting, and
              // false is returned so the caller throws.
              options.checkAfterWrite = YesOrNo(value);
              return options.checkAfterWrite.has_value();
            }},
};

// "register, record and check-after-write"
std::string SettingNames() {
  std::string names;
  for (std::size_t at = 0; at < kSettings.size(); ++at) {
    // The separator is ", " between names and " and " before the last one, so 3 names read "a, b
    // and c".
    if (at > 0) names += at + 1 == kSettings.size() ? " and " : ", ";
    names += kSettings[at].name;
  }
  return names;
}

// The file's whole text; empty when there is no such file.
std::string FileText(const std::filesystem::path& file) {
#if defined(_WIN32)
  // The file is opened in binary mode so its bytes arrive unchanged; a missing or unreadable file
  // gives empty text, which reads as no settings.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(_wfopen(file.c_str(), L"rb"), &std::fclose);
#else
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
#endif
  std::string text;
  if (!stream) return text;
  std::array<char, 4096> chunk;
  while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), stream.get())) text.append(chunk.data(), read);
  return text;
}

#if defined(_WIN32)
std::filesystem::path EnvironmentFolder(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}
#else
std::filesystem::path EnvironmentFolder(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}
#endif

}  // namespace

SettingsError::SettingsError(const std::filesystem::path& file, int line, const std::string& why)
    : std::runtime_error("The settings file " + PathText(file) + ", line " + std::to_string(line) + ": " + why) {}

std::vector<std::filesystem::path> SettingsFiles() {
  std::vector<std::filesystem::path> files;
#if defined(_WIN32)
  // The machine-wide folder comes before the user's, so the user's file is read later and wins.
  for (const wchar_t* variable : {L"ProgramData", L"APPDATA"}) {
    const std::filesystem::path folder = EnvironmentFolder(variable);
    if (!folder.empty()) files.push_back(folder / L"Tarnix" / L"tarnix.ini");
  }
#else
  files.emplace_back("/etc/tarnix/tarnix.conf");
  std::filesystem::path config = EnvironmentFolder("XDG_CONFIG_HOME");
  // A missing or relative XDG_CONFIG_HOME falls back to HOME/.config; with neither set, only the
  // file under /etc is read.
  if (config.empty() || !config.is_absolute()) {
    const std::filesystem::path home = EnvironmentFolder("HOME");
    if (!home.empty()) config = home / ".config";
  }
  if (!config.empty()) files.push_back(config / "tarnix" / "tarnix.conf");
#endif
  return files;
}

void ReadSettingsFile(const std::filesystem::path& file, ProgramOptions& options) {
  const std::string whole = Utf8OfMarkedText(FileText(file));
  std::string_view text = whole;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a newline empties the remaining text, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Every line is counted, blank and comment lines included, so that error line numbers match
    // the file.
    ++lineNumber;
    if (line.empty() || line.starts_with('#') || line.starts_with(';')) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      throw SettingsError(file, lineNumber, "a setting is written as name = value.");
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string value(Trimmed(line.substr(equals + 1)));
    const Setting* setting = nullptr;
    for (const Setting& known : kSettings) {
      if (known.name == name) setting = &known;
    }
    if (setting == nullptr) {
      throw SettingsError(file, lineNumber,
                          "there is no setting \"" + std::string(name) + "\"; the settings are " + SettingNames() +
                              ".");
    }
    // An empty value is rejected here, before any setting's function sees it.
    if (value.empty()) throw SettingsError(file, lineNumber, "the setting " + std::string(name) + " has no value.");
    // A file saved in a legacy code page: its value would reach the system
    // garbled, and on Windows no path could be made of it.
    if (!IsUtf8(value)) {
      throw SettingsError(file, lineNumber,
                          "the value of " + std::string(name) + " is not UTF-8 text; save the file as UTF-8 or Unicode.");
    }
    if (!setting->keep(options, file, value)) {
      throw SettingsError(file, lineNumber,
                          "the setting " + std::string(name) + " takes " + std::string(setting->accepted) + ".");
    }
  }
}

ProgramOptions SettingsWithOptions(const std::vector<std::filesystem::path>& files,
                                   const ProgramOptions& commandLine) {
  ProgramOptions options;
  // Files that are missing add nothing; a setting in a later file overwrites the same setting from
  // an earlier one.
  for (const std::filesystem::path& file : files) ReadSettingsFile(file, options);
  if (commandLine.record) options.record = commandLine.record;
  if (commandLine.registerConnection) {
    options.registerConnection = commandLine.registerConnection;
    // A register named on the command line drops the settings file it may have come from, so its
    // password is judged as given on the command line.
    options.registerSettingsFile.reset();
  }
  if (commandLine.checkAfterWrite) options.checkAfterWrite = commandLine.checkAfterWrite;
  return options;
}

}  // namespace tarnix
