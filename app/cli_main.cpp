/*
 * Runs the console program on the arguments after the program name, noting whether standard input
 * is a terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "console_program.h"

int main(int argc, char* argv[]) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tarnix::Console console{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1};
  return tarnix::RunConsoleProgram(std::move(arguments), console);
}
