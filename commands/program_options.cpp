#include "program_options.h"

#include <array>
#include <string_view>

namespace tarnix {

namespace {

struct ValueOption {
  std::string_view name;
  void (*keep)(ProgramOptions& options, const std::string& value);
};

// The UTF-8 text of a path is what the operator typed, on every platform.
std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

constexpr std::array kValueOptions = {
    ValueOption{"--record", [](ProgramOptions& options, const std::string& value) {
                  options.record = PathFromUtf8(value);
                }},
    ValueOption{"--register",
                [](ProgramOptions& options, const std::string& value) { options.registerConnection = value; }},
};

}  // namespace

ProgramOptions TakeProgramOptions(std::vector<std::string>& arguments) {
  ProgramOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const ValueOption* matched = nullptr;
    std::optional<std::string> value;
    for (const ValueOption& option : kValueOptions) {
      if (argument == option.name) {
        matched = &option;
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
    if (!value || value->empty()) {
      throw UsageError("The option " + std::string(matched->name) + " needs a value: " + std::string(matched->name) +
                       (matched->name == "--record" ? " FILE" : " CONNECTION") + ".");
    }
    matched->keep(options, *value);
  }
  arguments = std::move(rest);
  return options;
}

}  // namespace tarnix
