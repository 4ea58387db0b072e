/*
 * Turns a Windows error code into the system's own text, with every insert set to the file's name,
 * the trailing punctuation stripped and the code appended.
 */
#include "system_message.h"

#if defined(_WIN32)
#include <windows.h>

#include <array>

#include "unicode_text.h"

namespace tarnix {

std::string SystemMessage(unsigned long error, const std::filesystem::path& file) {
  const std::wstring fileName = file.wstring();
  // As many as a text can refer to (%1 to %99), so none is read from beyond.
  std::array<DWORD_PTR, 99> inserts{};
  // Each pointer refers to fileName's characters, which live until the function returns and so
  // outlast the FormatMessageW call.
  inserts.fill(reinterpret_cast<DWORD_PTR>(fileName.c_str()));
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(inserts.data()));
  std::string message = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  // Strips line breaks, spaces and full stops from the end in any order, so "found.\r\n" ends at
  // "found".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(error) + ")";
}

}  // namespace tarnix
#endif
