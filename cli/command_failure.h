#pragma once

#include <exception>
#include <string>

#include "exit_code.h"

namespace tarnix {

class JournalError;
struct CardWriting;

// What an error that ends a command means: the operator's words for it, in
// the window's own where the window has them, and the exit code a script
// gets.
struct Failure {
  ExitCode code;
  std::string message;
};

// Of the errors the commands, the command line and a card list throw; any
// other, also one of no standard type, is a fault the program does not
// expect, told as plainly as it can be.
Failure FailureOf(const std::exception_ptr& error);

// The card record or the register, whichever could not hold a row.
ExitCode ExitCodeOf(const JournalError& error);

// A write that went through: the card refused, found without its number
// when read back, written, or written with something after it failed (its
// beep, or recording its outcome).
ExitCode ExitCodeOf(const CardWriting& writing);

}  // namespace tarnix
