#pragma once

#include <optional>
#include <string>

#include "path_text.h"

#if defined(_WIN32)
#include <windows.h>

#include "unicode_text.h"
#else
#include <cstdlib>
#endif

namespace tarnix {

// The environment variable's value in UTF-8; nothing where it is not set.
inline std::optional<std::string> EnvironmentVariable(const std::string& name) {
#if defined(_WIN32)
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(WideFromUtf8(name).c_str(), value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return Utf8FromWide(value.substr(0, length));
#else
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
}

// An environment variable set to a value, or unset, for as long as this
// lives; then as it was.
class Variable {
 public:
  Variable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)), old_(EnvironmentVariable(name_)) {
    Set(value);
  }
  ~Variable() { Set(old_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) const {
#if defined(_WIN32)
    SetEnvironmentVariableW(WideFromUtf8(name_).c_str(), value ? WideFromUtf8(*value).c_str() : nullptr);
#else
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
#endif
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace tarnix
