#pragma once

#include <cstddef>
#include <functional>

#include "card_commands.h"
#include "card_list.h"
#include "console.h"
#include "exit_code.h"

namespace tarnix {

// Writes the card as the console is asked to: an identity the register
// holds already is written again, recorded as a re-issue, only where
// reissue is given. Throws what WriteCard throws.
CardWriting WriteAsAsked(CardDesk& desk, const TypedCard& card, bool lock, bool reissue);

// The cards of a run, in the order they are issued; row 0 where they come
// from no list.
struct RunPlan {
  std::size_t count = 0;
  // The card at index, given the card before it; asked for in order, from 0.
  std::function<ListedCard(std::size_t index, const ListedCard& before)> card;
};

// A run of K cards from the first, each the next number as ADD 1 gives it.
RunPlan NumberedRun(const TypedCard& first, std::size_t count);
// The cards of a list, in its order.
RunPlan ListRun(std::vector<ListedCard> cards);

// Issues the run at the console. For each card it says which number goes on
// it and waits for Enter; it moves on only after the card is written. At a
// terminal, a card the reader refused or that failed its check, or not
// written for a reader library or a record that can be put right meanwhile,
// is tried again at the next Enter (after a failed check as a re-issue,
// where a register holds it); where the input is no terminal (a script, a
// pipe) that ends the run with the exit code of its cause. q or the end of input stops the run;
// any other fault, and a card written with something after it failed, stop
// it too. Either way it says where the run stopped: how many cards were
// written and which was next. The first card's numbers are taken to fit.
ExitCode IssueRun(CardDesk& desk, Console& console, const RunPlan& plan, bool lock, bool reissue);

}  // namespace tarnix
