/*
 * Maps an error that ended a command to the exit code a script sees and the operator's message,
 * and gives the exit codes of journal errors and of finished writes. FailureOf rethrows the
 * captured exception to learn its type and matches it against the program's own error types first.
 * It catches std::exception after them, so a more specific type is never swallowed. Anything
 * thrown that is not a std::exception still becomes an unexpected fault with no text.
 */
#include "command_failure.h"

#include "card_commands.h"
#include "card_journal.h"
#include "card_list.h"
#include "console_messages.h"
#include "identity_already_issued.h"
#include "operator_messages.h"
#include "program_options.h"
#include "range_error.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "settings_file.h"

namespace tarnix {

Failure FailureOf(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the type held by an exception_ptr can be tested with catch clauses.
    std::rethrow_exception(error);
  } catch (const UsageError& usage) {
    // A usage error is followed by a pointer to the help text.
    return {ExitCode::BadInput, std::string(usage.what()) + "\n" + SeeHelp()};
  } catch (const RangeError& range) {
    return {ExitCode::BadInput, NumberOutOfRange(range).text};
  } catch (const SettingsError& settings) {
    return {ExitCode::BadInput, SetupNotUnderstood(settings).text};
  } catch (const CardListError& list) {
    return {ExitCode::BadInput, list.what()};
  } catch (const ReaderLibraryError& library) {
    return {ExitCode::ReaderUnusable, ReaderUnusable(library).text};
  } catch (const ReaderStatusError& status) {
    return {ExitCode::ReaderUnusable, ReaderAnswerNotUnderstood(status).text};
  } catch (const JournalError& journal) {
    // A journal error's exit code depends on which store failed, as ExitCodeOf below decides.
    return {ExitCodeOf(journal), CardNotRecorded(journal).text};
  } catch (const IdentityAlreadyIssued& issued) {
    return {ExitCode::AlreadyIssued, ReissueNeedsOption(issued)};
  } catch (const std::exception& unexpected) {
    return {ExitCode::UnexpectedFault, UnexpectedFault(unexpected.what())};
  } catch (...) {
    return {ExitCode::UnexpectedFault, UnexpectedFault({})};
  }
}

ExitCode ExitCodeOf(const JournalError& error) {
  // The card record gives RecordNotWritable; every other place gives RegisterUnavailable.
  return error.place() == JournalError::Place::CardRecord ? ExitCode::RecordNotWritable : ExitCode::RegisterUnavailable;
}

ExitCode ExitCodeOf(const CardWriting& writing) {
  // Refusal and a failed check come before a beep or recording fault. A write that failed its
  // check and also went unrecorded therefore gives CheckFailed.
  if (writing.outcome == CardOutcome::Refused) return ExitCode::RefusedByReader;
  if (writing.outcome == CardOutcome::CheckFailed) return ExitCode::CheckFailed;
  if (writing.beepFault || writing.unrecorded) return ExitCode::WrittenWithFault;
  return ExitCode::Done;
}

}  // namespace tarnix
