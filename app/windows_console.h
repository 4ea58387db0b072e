#pragma once

#include <windows.h>

#include <ostream>
#include <streambuf>
#include <string>

namespace tarnix {

// A stream's text, UTF-8 throughout the program, written to the Windows
// console it goes to as the UTF-16 the console shows whatever its code page.
// Where the stream goes elsewhere (a file, a pipe) its UTF-8 goes as it is.
// The stream writes through this while it lives.
class WindowsConsoleOutput : public std::streambuf {
 public:
  WindowsConsoleOutput(std::ostream& stream, DWORD standardHandle);
  ~WindowsConsoleOutput() override;
  WindowsConsoleOutput(const WindowsConsoleOutput&) = delete;
  WindowsConsoleOutput& operator=(const WindowsConsoleOutput&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void WriteWhole();

  std::ostream& stream_;
  std::streambuf* previous_ = nullptr;
  HANDLE console_ = nullptr;
  std::string pending_;
};

// Whether the standard handle is a console, where a person types; not a
// file or a pipe, nor the NUL device, which _isatty takes for a terminal.
bool IsConsole(DWORD standardHandle);

}  // namespace tarnix
