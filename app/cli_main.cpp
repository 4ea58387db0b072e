#include <iostream>
#include <string>
#include <vector>

#include "console_program.h"

int main(int argc, char* argv[]) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tarnix::Console console{std::cin, std::cout, std::cerr};
  return tarnix::RunConsoleProgram(std::move(arguments), console);
}
