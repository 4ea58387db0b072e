#pragma once

#include <span>
#include <string_view>

namespace tarnix {

// What the console program tells a script by its exit code. Each value is
// documented in --help, the manual page and docs/console.md; a value once
// given keeps its meaning.
enum class ExitCode : int {
  Done = 0,
  NoCard = 1,               // read: the reader read no card
  BadInput = 2,             // the command line, a settings file, a number no whole number or out of range, a list
  RefusedByReader = 3,      // write: the reader did not write the card
  ReaderUnusable = 4,       // the reader library is missing, lacks an entry point or answers out of range
  RecordNotWritable = 5,    // the card record could not hold a row
  AlreadyIssued = 6,        // the register holds the identity already
  RegisterUnavailable = 7,  // the register could not claim the identity or hold a row
  UnknownFormat = 8,        // read: a card of a format this program does not know
  RunStopped = 9,           // issue: stopped by q or the end of input before its last card
  WrittenWithFault = 10,    // write: the card holds its number, but something after the write failed
  UnexpectedFault = 11,     // a fault the program does not know, caught in its outermost frame
  CheckFailed = 12,         // write: reported written, but the card read back does not hold its number
  HistoryNotProtected = 13,  // register check: the account may change the register's history
};

struct ExitCodeMeaning {
  ExitCode code;
  std::string_view meaning;
};

// Every exit code with what it means, in order, as --help lists them.
std::span<const ExitCodeMeaning> ExitCodeMeanings();

}  // namespace tarnix
