/*
 * Pulls the options every program shares out of an argument list and into ProgramOptions. Two
 * tables drive the parsing: options that take a value, written as "--name VALUE" or
 * "--name=VALUE", and flags that take none. Each table entry stores its value through a function
 * pointer. The file also words the usage errors and decides whether the register's password is
 * exposed.
 */
#include "program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "connection_text.h"
#include "file_system.h"
#include "operator_messages.h"
#include "path_text.h"

namespace tarnix {

namespace {

struct ValueOption {
  std::string_view name;
  std::string_view valueName;
  void (*keep)(ProgramOptions& options, const std::string& value);
};

constexpr std::array kValueOptions = {
    ValueOption{"--record", "FILE", [](ProgramOptions& options, const std::string& value) {
                  options.record = PathFromUtf8(value);
                }},
    ValueOption{"--register", "CONNECTION",
                [](ProgramOptions& options, const std::string& value) { options.registerConnection = value; }},
};

struct FlagOption {
  std::string_view name;
  void (*keep)(ProgramOptions& options);
};

constexpr std::array kFlagOptions = {
    FlagOption{"--no-check", [](ProgramOptions& options) { options.checkAfterWrite = false; }},
};

}  // namespace

std::string OptionNeedsValue(std::string_view option, std::string_view valueName) {
  return "The option " + std::string(option) + " needs a value: " + std::string(option) + " " +
         std::string(valueName) + ".";
}

std::string FlagGivenValue(std::string_view option) { return "The option " + std::string(option) + " takes no value."; }
std::string ExposedRegisterPassword(const ProgramOptions& options) {
  // Nothing is reported when no register is named or when its connection string holds no secrets.
  if (!options.registerConnection || ConnectionSecrets(ConnectionString(*options.registerConnection)).empty()) {
    return {};
  }
  // A connection with no settings file recorded came from the command line, so it is always
  // exposed.
  if (!options.registerSettingsFile) return RegisterPasswordExposed(std::nullopt);
  if (OtherAccountsMayRead(*options.registerSettingsFile)) {
    return RegisterPasswordExposed(PathText(*options.registerSettingsFile));
  }
  return {};
}

ProgramOptions TakeProgramOptions(std::vector<std::string>& arguments) {
  ProgramOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Flags are matched with "=" as well, so that "--no-check=yes" is rejected instead of being
    // passed on as an unknown argument.
    const auto flag = std::ranges::find_if(kFlagOptions, [&argument](const FlagOption& option) {
      return argument == option.name || argument.starts_with(std::string(option.name) + "=");
    });
    if (flag != kFlagOptions.end()) {
      if (argument != flag->name) throw UsageError(FlagGivenValue(flag->name));
      flag->keep(options);
      continue;
    }
    const ValueOption* matched = nullptr;
    std::optional<std::string> value;
    for (const ValueOption& option : kValueOptions) {
      if (argument == option.name) {
        matched = &option;
        // The next argument is taken whatever it is. For example, "--record --no-check" sets the
        // record to "--no-check". When the option is the last argument it gets no value, which is
        // rejected below.
        if (i + 1 < arguments.size()) value = arguments[++i];
      } else if (argument.starts_with(std::string(option.name) + "=")) {
        matched = &option;
        value = argument.substr(option.name.size() + 1);
      }
      if (matched != nullptr) break;
    }
    if (matched == nullptr) {
      rest.push_back(argument);
      continue;
    }
    // An empty "--record=" is rejected just like a missing value.
    if (!value || value->empty()) {
      throw UsageError(OptionNeedsValue(matched->name, matched->valueName));
    }
    matched->keep(options, *value);
  }
  // The arguments that are not options replace the list, in their original order.
  arguments = std::move(rest);
  return options;
}

}  // namespace tarnix
