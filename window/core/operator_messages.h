#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

class RangeError;
class ReaderLibraryError;
class ReaderStatusError;

enum class MessageKind {
  Warning,  // the operator can put it right: a number out of range, a card not written
  Error,    // the reader cannot be used as it is
};

// Everything the window ever tells the operator is made here, whole: the
// layers below report what happened, not how to say it.
struct OperatorMessage {
  MessageKind kind;
  std::string text;

  friend bool operator==(const OperatorMessage&, const OperatorMessage&) = default;
};

// A typed number does not fit its entry; nothing was written.
OperatorMessage NumberOutOfRange(const RangeError& error);
// The reader answered a write with a failure status.
OperatorMessage CardNotWritten(std::int16_t status);
// The reader library cannot serve the command.
OperatorMessage ReaderUnusable(const ReaderLibraryError& error);
// A reader call returned a status outside 16 bits.
OperatorMessage ReaderAnswerNotUnderstood(const ReaderStatusError& error);
// The card was written but the beep that follows failed, so the number in
// the window did not move on; with ADD 1 ticked (advancing) the operator
// must step it on by hand, without it there is nothing to put right.
OperatorMessage CardWrittenNumberNotAdvanced(const ReaderLibraryError& error, bool advancing);
OperatorMessage CardWrittenNumberNotAdvanced(const ReaderStatusError& error, bool advancing);

}  // namespace tarnix
