#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "console_program.h"
#include "unicode_text.h"
#include "windows_console.h"

// wmain: the arguments as Windows has them, in UTF-16, whatever the code page.
int wmain(int argc, wchar_t* argv[]) {
  // Neither the reader library nor a library it needs is ever looked for in
  // the folder the program was started from.
  SetDllDirectoryW(L"");

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(tarnix::Utf8FromWide(argv[i]));
  tarnix::WindowsConsoleOutput output(std::cout, STD_OUTPUT_HANDLE);
  tarnix::WindowsConsoleOutput errors(std::cerr, STD_ERROR_HANDLE);
  tarnix::Console console{std::cin, std::cout, std::cerr, tarnix::IsConsole(STD_INPUT_HANDLE)};
  return tarnix::RunConsoleProgram(std::move(arguments), console);
}
