#include "issue_run.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "command_failure.h"
#include "console_messages.h"
#include "operator_messages.h"

namespace tarnix {

namespace {

constexpr std::string_view kStop = "q";

// Waits for the operator's Enter; false for q or the end of input.
bool OperatorGoesOn(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return false;
  std::erase_if(line, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  return !std::ranges::equal(line, kStop, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// What stops a run although the card was written: the operator can no
// longer hear the reader confirm the next card, or the record cannot say
// what happened to it.
std::optional<ExitCode> FaultAfterWriting(const CardWriting& writing) {
  if (ExitCodeOf(writing) == ExitCode::Done) return std::nullopt;
  return ExitCode::WrittenWithFault;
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
  for (;;) {
    const CardFields fields = CardOf(card.card);
    Say(console, RunPrompt(written, plan.count, fields, card.row));
    if (!OperatorGoesOn(console.in)) {
      Say(console, RunStopped(written, plan.count, fields, card.row));
      return ExitCode::RunStopped;
    }

    std::optional<CardWriting> writing;
    try {
      writing = WriteAsAsked(desk, card.card, lock, reissue);
    } catch (const ReaderLibraryError&) {
      // Nothing of the library was called, and the next call looks again.
      Tell(console, FailureOf(std::current_exception()).message);
      continue;
    } catch (const JournalError&) {
      // Nothing was written; the operator may put the record right meanwhile.
      Tell(console, FailureOf(std::current_exception()).message);
      continue;
    } catch (...) {
      const Failure failure = FailureOf(std::current_exception());
      Tell(console, failure.message);
      Say(console, RunStopped(written, plan.count, fields, card.row));
      return failure.code;
    }

    for (const OperatorMessage& message : MessagesAfter(*writing)) Tell(console, message.text);
    if (writing->outcome == CardOutcome::Refused) continue;

    ++written;
    Say(console, CardWritten(writing->card, lock));
    const std::optional<ExitCode> fault = FaultAfterWriting(*writing);
    if (written == plan.count) {
      Say(console, RunDone(written));
      return fault.value_or(ExitCode::Done);
    }
    card = plan.card(written, card);
    if (fault) {
      Say(console, RunStopped(written, plan.count, CardOf(card.card), card.row));
      return *fault;
    }
  }
}

}  // namespace tarnix
