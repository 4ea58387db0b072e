/*
 * Builds the texts the operator is shown. Each public function turns one outcome or error from the
 * reader, the card journals or setup into an OperatorMessage, which pairs a kind with the full
 * wording. Helpers in the anonymous namespace write the shared pieces: why the library failed to
 * load at each place looked, a status out of range, and which journal was meant. Because of them,
 * the same fault reads alike in every message. MessagesAfter gathers the messages a read or write
 * leaves behind in a fixed order: the write's outcome, a failed beep, an unrecorded row, then rows
 * that waited and were sent or refused.
 */
#include "operator_messages.h"

#include <variant>

#include "card_commands.h"
#include "card_journal.h"
#include "card_text.h"
#include "identity_already_issued.h"
#include "range_error.h"
#include "reader.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "wiegand_format.h"

namespace tarnix {

namespace {


// One place the library was looked for, and why it did not load there.
std::string LoadFailureText(const LibraryLoadFailure& failure, const std::string& fileName) {
  using Cause = LibraryLoadFailure::Cause;
  const std::string& place = failure.place;
  // The processor names are held as strings so that an unnamed processor shows up as empty, which
  // the OtherProcessor case tests.
  const std::string found(failure.found.processor);
  const std::string needed(failure.needed.processor);
  // Each cause but System returns its own sentence; System leaves the switch and falls to the
  // system's own reason below.
  switch (failure.cause) {
    case Cause::NotALibrary:
      return place + " is not a library at all, but another kind of file under its name.";
    case Cause::Damaged:
      return place + " is damaged: it begins as a library but is cut short. Put the reader vendor's " + fileName +
             " there again.";
    case Cause::NeedsLibrary:
      // Windows does not name the library, and looks for it beside the one
      // that needs it first; the Linux loader names it.
      if (failure.neededLibrary.empty()) {
        return place + " is there, but a library it needs is missing. Install the reader vendor's software again, " +
               "or put the libraries that came with " + fileName + " beside it.";
      }
      return place + " is there, but the library it needs, " + failure.neededLibrary + ", is missing. Install " +
             failure.neededLibrary + ", or the reader vendor's software again.";
    // For example, found.bits 32 and needed.bits 64 give "… is a 32-bit library; this program is
    // 64-bit and needs the reader vendor's 64-bit …".
    case Cause::OtherWidth:
      return place + " is a " + std::to_string(failure.found.bits) + "-bit library; this program is " +
             std::to_string(failure.needed.bits) + "-bit and needs the reader vendor's " +
             std::to_string(failure.needed.bits) + "-bit " + fileName + ".";
    case Cause::OtherProcessor:
      // A processor this program has no name for is this computer's.
      if (needed.empty()) {
        return place + " is a library for " + found + " processors, not for this computer's; this program needs " +
               "the reader vendor's " + fileName + " for this computer's processor.";
      }
      return place + " is a library for " + found + " processors; this program runs on " + needed +
             " and needs the reader vendor's " + fileName + " for " + needed + ".";
    case Cause::System:
      break;
  }
  // The system's text names the file itself where it has a place for it.
  const std::string reason = failure.systemReason + (failure.systemReason.ends_with('.') ? "" : ".");
  // When the system's text already contains the place, the place is not put in front again, so the
  // file is not named twice.
  return failure.systemReason.find(place) != std::string::npos ? reason : place + ": " + reason;
}

// "The reader library libMF1.so could not be loaded. <place>: <reason>."
std::string LibraryFault(const ReaderLibraryError& error) {
  // A missing entry point gets one sentence naming it; the load failures are listed only for the
  // other problems.
  if (error.problem() == ReaderLibraryError::Problem::EntryPointMissing) {
    return "The reader library " + error.library() + " has no entry point " + error.entryPoint() + ".";
  }
  std::string text = "The reader library " + error.library() + " could not be loaded.";
  // One sentence is added for each place the library was looked for, in the order error.failures()
  // gives them.
  for (const LibraryLoadFailure& failure : error.failures()) text += " " + LoadFailureText(failure, error.library());
  return text;
}

// Quotes the status together with the accepted range kLowestStatus..kHighestStatus, so the
// operator can pass both on.
std::string StatusFault(const ReaderStatusError& error) {
  return "The reader library's " + error.call() + " returned " + std::to_string(error.status()) +
         ", which is not a valid status (it must lie within " + std::to_string(kLowestStatus) + ".." +
         std::to_string(kHighestStatus) + ").";
}

// "the card record /home/op/.local/share/tarnix/card-record.csv" or "the
// register DSN=cards;UID=desk1".
std::string JournalName(const JournalError& error) {
  // Only Place::CardRecord reads as the card record; every other place is worded as the register.
  return (error.place() == JournalError::Place::CardRecord ? "the card record " : "the register ") + error.where();
}

// Each caller passes its own wording for the two kinds of ReaderFault. Anything that is not a
// ReaderLibraryError is taken to be a ReaderStatusError; std::get throws std::bad_variant_access
// if it is not.
template <typename LibraryMessage, typename StatusMessage>
OperatorMessage ForFault(const ReaderFault& fault, LibraryMessage libraryMessage, StatusMessage statusMessage) {
  if (const auto* error = std::get_if<ReaderLibraryError>(&fault)) return libraryMessage(*error);
  return statusMessage(std::get<ReaderStatusError>(fault));
}

// What the operator is told first, by whether ADD 1 was to move the number
// on: a number not moved on would go onto the next card too.
std::string WrittenButNotBeeped(bool advancing) {
  // Both texts end in a space, because the fault's own text is appended straight after them.
  return advancing ? "The card was written, but the number shown was not advanced: step the card number on by hand "
                     "before the next card, or it would be issued twice. "
                   : "The card was written and holds the number shown, but the reader did not beep. ";
}

// The outcomes that waited on this computer have reached the register.
OperatorMessage OutcomesSent(std::size_t outcomes) {
  // The count is only worded for the plural. For example, 3 gives "The 3 outcomes of writes …".
  // MessagesAfter calls this only for counts above zero.
  return {MessageKind::Information,
          outcomes == 1 ? "The outcome of a write that waited on this computer has now been sent to the register."
                        : "The " + std::to_string(outcomes) +
                              " outcomes of writes that waited on this computer have now been sent to the register."};
}

OperatorMessage OutcomesRefused(std::size_t outcomes) {
  // The refused rows are not lost: the operator is pointed to the file beside the card record and
  // to the register's administrator.
  return {MessageKind::Warning,
          (outcomes == 1 ? std::string("The outcome of a write that waited on this computer was")
                         : "The " + std::to_string(outcomes) + " outcomes of writes that waited on this computer were") +
              " refused by the register's rules when sent. They are kept beside the card record, in the file whose "
              "name ends in .refused-by-register.csv; tell the register's administrator."};
}

}  // namespace

// The field is named only when the error carries both a format and an entry, and that format has a
// field for that entry. Every other case gets the generic sentence at the end.
OperatorMessage NumberOutOfRange(const RangeError& error) {
  // The text starts with "; " so that it follows the accepted range directly.
  constexpr std::string_view kNothingWritten = "; the number entered is outside that range, so nothing was written.";
  if (error.format() && error.entry()) {
    const WiegandFormat& format = FormatAt(*error.format());
    for (const FormatField& field : format.fields()) {
      if (field.entry == *error.entry()) {
        return {MessageKind::Warning, "The " + std::string(format.name) + " " + std::string(field.description) +
                                          " accepts only " + error.acceptedRange() + std::string(kNothingWritten)};
      }
    }
  }
  return {MessageKind::Warning, "A number entered does not fit where it must go, so nothing was written."};
}

OperatorMessage CardNotWritten(std::int16_t status) {
  // The raw status is quoted so the operator or support can tell reader answers apart.
  return {MessageKind::Warning, "The card was not written: the reader answered with status " + std::to_string(status) +
                                    ". Check that a card that is not locked lies on the reader, then press Write again."};
}

OperatorMessage CardCheckFailed(const CardWriting& writing) {
  const std::string card = CardText(writing.card);
  // A readBack present means a different identity came back. Without one, no card was read, and
  // checkStatus is quoted in its place.
  const std::string found =
      writing.readBack ? "reading it back gives " + CardText(*writing.readBack) + ": the card does not hold " + card
                       : "no card could be read back (the reader answered with status " +
                             std::to_string(writing.checkStatus) + "): whether the card holds " + card +
                             " is not known";
  // The text warns that the register already counts the identity as issued, because writing it
  // again will prompt the re-issue question.
  return {MessageKind::Warning, "The reader reported the card as written, but " + found +
                                    ". Lay it on the reader again and press Write. Where a register is used, " + card +
                                    " now counts as issued, so writing it again, on this card or another, asks "
                                    "whether to issue it again."};
}

// Only Problem::NotLoaded rules the reader out entirely; any other problem, such as one missing
// entry point, is worded as limited to this command.
OperatorMessage ReaderUnusable(const ReaderLibraryError& error) {
  // A library lacking one entry point may still serve the other command.
  const std::string_view opening = error.problem() == ReaderLibraryError::Problem::NotLoaded
                                       ? "The reader cannot be used. "
                                       : "The reader cannot be used for this command. ";
  return {MessageKind::Error, std::string(opening) + LibraryFault(error)};
}

// The command is reported as stopped, with the status and its valid range taken from StatusFault.
OperatorMessage ReaderAnswerNotUnderstood(const ReaderStatusError& error) {
  return {MessageKind::Error,
          "The reader gave an answer this program does not understand, so the command was stopped. " +
              StatusFault(error)};
}

// The two overloads differ only in which fault text follows the opening sentence.
OperatorMessage CardWrittenNumberNotAdvanced(const ReaderLibraryError& error, bool advancing) {
  return {MessageKind::Error, WrittenButNotBeeped(advancing) + LibraryFault(error)};
}

OperatorMessage CardWrittenNumberNotAdvanced(const ReaderStatusError& error, bool advancing) {
  return {MessageKind::Error, WrittenButNotBeeped(advancing) + StatusFault(error)};
}

// The card record and the register get different advice. A register that cannot be reached still
// leaves reading working, so the operator is told to retry once it can be reached.
OperatorMessage CardNotRecorded(const JournalError& error) {
  if (error.place() == JournalError::Place::CardRecord) {
    return {MessageKind::Error, "The card was not written: " + JournalName(error) + " cannot be written: " +
                                    error.why() + ". Nothing already in it is lost. Put that right, then press "
                                                  "Write again."};
  }
  return {MessageKind::Error, "The card was not written: " + JournalName(error) + " could not record it: " +
                                  error.why() + ". Nothing already recorded is lost, and reading cards still "
                                                "works. Press Write again once the register can be reached."};
}

// Every branch ends in "Nothing was written."
std::string IssuedBefore(const IdentityAlreadyIssued& issued) {
  const IdentityAlreadyIssued::EarlierIssue& earlier = issued.earlier();
  const std::string locked = earlier.locked ? ", locked" : ", not locked";
  // A write still in progress elsewhere is reported as in progress, without the issued-before
  // wording.
  if (earlier.beingWritten) {
    return CardText(issued.card()) + " is being written now at " + earlier.computer + " by " + earlier.account +
           locked + ": that write began on " + earlier.time + " and has no outcome yet. Nothing was written.";
  }
  std::string text = CardText(issued.card()) + " was issued before: on " + earlier.time + " at " + earlier.computer +
                     " by " + earlier.account + locked + ".";
  // At most one note is added. A failed check is reported ahead of an unrecorded outcome, and a
  // recorded write whose check did not fail gets no note.
  if (earlier.checkFailed) {
    text += " The reader reported that card written, but reading it back did not give the number: it may not hold it.";
  } else if (!earlier.written) {
    text += " Whether that card was written was never recorded.";
  }
  return text + " Nothing was written.";
}

OperatorMessage ReissueQuestion(const IdentityAlreadyIssued& issued) {
  // The question is appended to the same IssuedBefore text that every front end shows.
  return {MessageKind::Question, IssuedBefore(issued) +
                                     " Issue it again, to replace a lost or damaged card? The new card is recorded "
                                     "as a re-issue."};
}

OperatorMessage CardRecordNotMadeYet(const std::string& record) {
  return {MessageKind::Warning, "There is no card record to open yet: " + record +
                                    " is made when the first card is read or written."};
}

OperatorMessage CardRecordNotOpened(const std::string& where, const std::string& why) {
  return {MessageKind::Error, "The card record " + where + " could not be opened: " + why + "."};
}

// The exception's text is followed directly by a space, so it has to end a sentence, as the
// SettingsError and UsageError texts in this program do.
OperatorMessage SetupNotUnderstood(const std::exception& error) {
  return {MessageKind::Error, std::string(error.what()) + " The program did not start: put that right, then start it again."};
}

// The result is empty when there was no beep fault, no unrecorded row and no waiting rows.
std::vector<OperatorMessage> MessagesAfter(const CardReading& reading) {
  std::vector<OperatorMessage> messages;
  // A beep that fails after a read gets the same messages as a reader that cannot serve a command.
  if (reading.beepFault) {
    messages.push_back(ForFault(
        *reading.beepFault, [](const ReaderLibraryError& error) { return ReaderUnusable(error); },
        [](const ReaderStatusError& error) { return ReaderAnswerNotUnderstood(error); }));
  }
  if (reading.unrecorded) {
    messages.push_back({MessageKind::Warning, "The card was read, but " + JournalName(*reading.unrecorded) +
                                                  " could not record it: " + reading.unrecorded->why() + "."});
  }
  // Zero counts add nothing, so OutcomesSent and OutcomesRefused never word a count of none.
  if (reading.rowsSentLater > 0) messages.push_back(OutcomesSent(reading.rowsSentLater));
  if (reading.rowsRefused > 0) messages.push_back(OutcomesRefused(reading.rowsRefused));
  return messages;
}

std::vector<OperatorMessage> MessagesAfter(const CardWriting& writing) {
  std::vector<OperatorMessage> messages;
  // Because outcome holds a single value, at most one of these two messages is added.
  if (writing.outcome == CardOutcome::Refused) messages.push_back(CardNotWritten(writing.status));
  if (writing.outcome == CardOutcome::CheckFailed) messages.push_back(CardCheckFailed(writing));
  // The lambdas capture writing by reference so that the message can depend on whether ADD 1 was
  // to move the number on.
  if (writing.beepFault) {
    messages.push_back(ForFault(
        *writing.beepFault,
        [&](const ReaderLibraryError& error) { return CardWrittenNumberNotAdvanced(error, writing.advancing); },
        [&](const ReaderStatusError& error) { return CardWrittenNumberNotAdvanced(error, writing.advancing); }));
  }
  if (writing.unrecorded) {
    const JournalError& unrecorded = *writing.unrecorded;
    // IsWritten is tested first, so any outcome it counts as written reads "was written" before
    // CheckFailed is considered.
    const std::string_view done = IsWritten(writing.outcome)                    ? " was written"
                                  : writing.outcome == CardOutcome::CheckFailed ? " failed its check"
                                                                                : " was not written";
    const std::string text = "The card " + CardText(writing.card) + std::string(done) + ", but " +
                             JournalName(unrecorded) + " could not record that: " + unrecorded.why() + ".";
    // An outcome queued to be sent later is a Warning. Otherwise it is an Error, because the
    // started row stays the only trace of the write.
    if (unrecorded.sentLater()) {
      messages.push_back({MessageKind::Warning, text + " The outcome waits on this computer and will be sent to the "
                                                       "register when it can be reached."});
    } else {
      messages.push_back({MessageKind::Error, text + " Its row saying the write was started stands for it."});
    }
  }
  if (writing.rowsSentLater > 0) messages.push_back(OutcomesSent(writing.rowsSentLater));
  if (writing.rowsRefused > 0) messages.push_back(OutcomesRefused(writing.rowsRefused));
  return messages;
}

// With a file given, the text names it as readable by other accounts; with none, the password is
// said to have been given on the command line.
std::string RegisterPasswordExposed(const std::optional<std::string>& file) {
  const std::string where =
      file ? "is in the settings file " + *file + ", which other accounts of this computer may read"
           : "was given on the command line, which every account of this computer can see (ps)";
  return "the register's password " + where +
         ". Keep it in a data source or a settings file only the desks' accounts may read, as the register's "
         "documentation shows.";
}

}  // namespace tarnix
