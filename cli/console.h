#pragma once

#include <istream>
#include <ostream>
#include <string_view>

namespace tarnix {

// Where the console program talks: what the operator types (the Enter of
// each card of a run), its results on standard output and what went wrong
// on standard error, all in UTF-8.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Whether a person types the input at a terminal, as the program's start-up
  // finds it; a script's or a pipe's input cannot answer a fault.
  bool inputIsTerminal = false;
};

// A line of results, to standard output.
void Say(Console& console, std::string_view line);
// A line for the operator that is no result, to standard error, after
// everything said so far, so that a console shows them in the order they
// happened.
void Tell(Console& console, std::string_view line);

}  // namespace tarnix
