#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tarnix {

class IdentityAlreadyIssued;
class JournalError;
class RangeError;
class ReaderLibraryError;
class ReaderStatusError;
struct CardReading;
struct CardWriting;

enum class MessageKind {
  Warning,      // the operator can put it right: a number out of range, a card not written
  Error,        // the reader cannot be used as it is, or a card is not recorded
  Question,     // the operator decides: yes or no, no by default
  Information,  // nothing to do: what waited has gone where it should
};

// Everything the program ever tells the operator is made here, whole, in the
// same words in every front end: the layers below report what happened, not
// how to say it.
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

// The reader reported the card written, but reading it back gave another
// identity, or no card: the card may not hold its number, which now counts
// as issued where a register is used. No beep, no advance.
OperatorMessage CardCheckFailed(const CardWriting& writing);

// The card record or the register could not hold the started row, so the
// card was not written.
OperatorMessage CardNotRecorded(const JournalError& error);
// The register holds the identity already; nothing was written. Asks whether
// to issue it again, as for a lost or damaged card.
OperatorMessage ReissueQuestion(const IdentityAlreadyIssued& issued);
// What every front end says of such an identity before it asks, or tells how
// to issue it again: "WG26 005,00258 was issued before: on ... at ... by
// ..., locked. Nothing was written.", what is known of that card where its
// outcome was never recorded or its check failed, or that it is being
// written now at another desk.
std::string IssuedBefore(const IdentityAlreadyIssued& issued);

// The operator asked to open the card record before any card was read or
// written with it: there is nothing to open yet.
OperatorMessage CardRecordNotMadeYet(const std::string& record);
// The card record could not be opened for the operator; where: its path (or
// its name where no place was found for it), why: in plain words.
OperatorMessage CardRecordNotOpened(const std::string& where, const std::string& why);

// The command line or a settings file cannot be understood: the program does
// not start, as it would otherwise issue cards the administrator meant to go
// elsewhere.
OperatorMessage SetupNotUnderstood(const std::exception& error);

// The register's password is kept where other accounts of this computer can
// see it: given on the command line (file: none), or in that settings file.
std::string RegisterPasswordExposed(const std::optional<std::string>& file);

// What the operator must hear after a command that went through: a card not
// written or not found holding its number, a failed beep, a row that could
// not be recorded or waits to be sent, rows that waited and have gone. None when all went well.
std::vector<OperatorMessage> MessagesAfter(const CardReading& reading);
std::vector<OperatorMessage> MessagesAfter(const CardWriting& writing);

}  // namespace tarnix
