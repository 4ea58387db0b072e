/*
 * Sends a standard stream's UTF-8 text to a Windows console as UTF-16. The constructor swaps the
 * stream's buffer for this one only when the handle is a console. Otherwise, the stream keeps its
 * own buffer. Overflow gathers characters and writes at each newline. Sync and the destructor
 * write what is left, and the destructor restores the earlier buffer.
 */
#include "windows_console.h"

#include "unicode_text.h"

namespace tarnix {

namespace {

// The bytes of text that end on a whole UTF-8 sequence: a sequence cut by
// a flush waits for its other bytes.
std::size_t WholeSequences(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    // If the text ends in a three-byte lead byte (0xE0 to 0xEF) and one continuation byte, back is
    // 2 and length is 3. So size minus 2 is returned, and those two bytes wait.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace

bool IsConsole(DWORD standardHandle) {
  HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

WindowsConsoleOutput::WindowsConsoleOutput(std::ostream& stream, DWORD standardHandle) : stream_(stream) {
  if (!IsConsole(standardHandle)) return;
  console_ = GetStdHandle(standardHandle);
  previous_ = stream_.rdbuf(this);
}

WindowsConsoleOutput::~WindowsConsoleOutput() {
  if (previous_ == nullptr) return;
  sync();
  stream_.rdbuf(previous_);
}

WindowsConsoleOutput::int_type WindowsConsoleOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (pending_.back() == '\n') WriteWhole();
  return c;
}

int WindowsConsoleOutput::sync() {
  WriteWhole();
  return 0;
}

void WindowsConsoleOutput::WriteWhole() {
  const std::size_t whole = WholeSequences(pending_);
  // Zero when pending holds only a cut sequence, which is written once its other bytes arrive.
  if (whole == 0) return;
  const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, whole));
  DWORD written = 0;
  WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  pending_.erase(0, whole);
}

}  // namespace tarnix
