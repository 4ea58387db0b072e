#include "issue_run.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "command_failure.h"
#include "console_messages.h"
#include "identity_already_issued.h"
#include "operator_messages.h"
#include "unicode_text.h"

namespace tarnix {

namespace {

constexpr std::string_view kStop = "q";

// Waits for the operator's Enter; false for q or the end of input.
bool OperatorGoesOn(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return false;
  std::erase_if(line, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  return !EqualIgnoringAsciiCase(line, kStop);
}

}  // namespace

CardWriting WriteAsAsked(CardDesk& desk, const TypedCard& card, bool lock, bool reissue) {
  WriteRequest request{card.format, card.texts, lock, false, false};
  try {
    return WriteCard(desk, request);
  } catch (const IdentityAlreadyIssued&) {
    if (!reissue) throw;
  }
  request.reissue = true;
  return WriteCard(desk, request);
}

RunPlan NumberedRun(const TypedCard& first, std::size_t count) {
  return {count, [first](std::size_t index, const ListedCard& before) {
            return ListedCard{0, index == 0 ? first : NextInRun(before.card)};
          }};
}

RunPlan ListRun(std::vector<ListedCard> cards) {
  const std::size_t count = cards.size();
  return {count, [cards = std::move(cards)](std::size_t index, const ListedCard&) { return cards.at(index); }};
}

ExitCode IssueRun(CardDesk& desk, Console& console, const RunPlan& plan, bool lock, bool reissue) {
  std::size_t written = 0;
  ListedCard card = plan.card(0, {});
  // Once this card failed its check, its number counts as issued where a
  // register is used, held by this run's own claim: the operator's Enter
  // that tries it again writes it as a re-issue.
  bool checkFailed = false;
  const auto stop = [&](ExitCode code) {
    Say(console, RunStopped(written, plan.count, CardOf(card.card), card.row));
    return code;
  };
  for (;;) {
    Say(console, RunPrompt(written, plan.count, CardOf(card.card), card.row));
    if (!OperatorGoesOn(console.in)) return stop(ExitCode::RunStopped);

    std::optional<CardWriting> writing;
    std::exception_ptr fault;
    // Nothing was written, and what kept the card from the reader may be put
    // right before the next Enter.
    bool mendable = false;
    try {
      writing = WriteAsAsked(desk, card.card, lock, reissue || checkFailed);
    } catch (const ReaderLibraryError&) {
      // Nothing of the library was called, and the next call looks again.
      fault = std::current_exception();
      mendable = true;
    } catch (const JournalError&) {
      // The record or the register may be put right meanwhile.
      fault = std::current_exception();
      mendable = true;
    } catch (...) {
      fault = std::current_exception();
    }
    if (fault) {
      const Failure failure = FailureOf(fault);
      Tell(console, failure.message);
      if (mendable && console.inputIsTerminal) continue;
      return stop(failure.code);
    }

    for (const OperatorMessage& message : MessagesAfter(*writing)) Tell(console, message.text);
    const ExitCode code = ExitCodeOf(*writing);
    checkFailed = checkFailed || code == ExitCode::CheckFailed;
    if (code == ExitCode::RefusedByReader || code == ExitCode::CheckFailed) {
      // An operator at the console lays the card right and tries again; a
      // script's input would only repeat the refusal.
      if (console.inputIsTerminal) continue;
      return stop(code);
    }

    ++written;
    Say(console, CardWritten(writing->card, lock));
    if (written == plan.count) {
      Say(console, RunDone(written));
      return code;
    }
    card = plan.card(written, card);
    checkFailed = false;
    // Written, but the operator can no longer hear the reader confirm the
    // next card, or the record cannot say what happened to this one.
    if (code != ExitCode::Done) return stop(code);
  }
}

}  // namespace tarnix
