#pragma once

// What a test procedure shared by the front ends' tests found wrong, kept as
// text for the test framework that runs it (QtTest, GoogleTest) to report:
// each procedure is written once, over either front end's ShownWindow.

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_cases.h"
#include "operator_messages.h"

namespace tarnix::cases {

// How each compared value is written in a finding. Declared before Findings,
// which finds them by name.
inline std::string Describe(const std::string& text) { return '"' + text + '"'; }
inline std::string Describe(const OperatorMessage& message) {
  constexpr const char* kKinds[] = {"warning: ", "error: ", "question: "};
  return kKinds[static_cast<int>(message.kind)] + Describe(message.text);
}
template <std::integral Number>
std::string Describe(Number number) {
  if constexpr (sizeof(Number) == 1) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(number)));
    return hex;
  } else {
    return std::to_string(number);
  }
}
inline std::string Describe(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return Describe(std::string(text.begin(), text.end()));
}
inline std::string Describe(const void* address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}
// Bytes in hexadecimal, a run of four or more of the same as one, so that a
// buffer of 257 zeros reads "00 x257".
inline std::string Describe(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = 1;
    while (at + run < bytes.size() && bytes[at + run] == bytes[at]) ++run;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(bytes[at]));
    const std::size_t shown = run >= 4 ? 1 : run;
    for (std::size_t i = 0; i < shown; ++i) text += (text.empty() ? "" : " ") + std::string(hex);
    if (run >= 4) text += " x" + std::to_string(run);
    at += run;
  }
  return "[" + text + "]";
}
template <typename Item>
std::string Describe(const std::vector<Item>& items) {
  std::string text = "[";
  for (const Item& item : items) text += (text.size() > 1 ? ", " : "") + Describe(item);
  return text + "]";
}

class Findings {
 public:
  // Both sides of the same type, so that what is compared is what is written.
  template <typename Value>
  bool Equal(const std::string& what, const Value& actual, const Value& expected) {
    if (actual == expected) return true;
    failures_.push_back(what + ": " + Describe(actual) + "\n    expected " + Describe(expected));
    return false;
  }
  bool True(const std::string& what, bool holds) {
    if (!holds) failures_.push_back(what);
    return holds;
  }

  bool Empty() const { return failures_.empty(); }
  std::string Text() const {
    std::string text;
    for (const std::string& failure : failures_) text += (text.empty() ? "" : "\n") + failure;
    return text;
  }

 private:
  std::vector<std::string> failures_;
};

}  // namespace tarnix::cases
