/*
 * Builds the CardEvent values the register tests append. StartedWrite makes the Started event a
 * desk appends before it writes a card, and OutcomeOf turns a copy of such an event into its later
 * outcome, so the two share every other field.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "card_event.h"

namespace tarnix {

// The events a desk's commands give the register, as the tests make them.

inline std::chrono::system_clock::time_point EarlierTime() {
  using namespace std::chrono;
  // A fixed time, so every event made here carries the same time.
  return sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7};
}

inline CardEvent StartedWrite(const CardFields& card, const std::string& computer, const std::string& account,
                              CardCommand command = CardCommand::Write, bool lock = false) {
  CardEvent event;
  event.time = EarlierTime();
  event.computer = computer;
  event.account = account;
  event.command = command;
  event.card = card;
  event.lock = lock;
  event.outcome = CardOutcome::Started;
  return event;
}

inline CardEvent OutcomeOf(CardEvent started, CardOutcome outcome) {
  started.outcome = outcome;
  // A refusal also carries reader status 1.
  if (outcome == CardOutcome::Refused) started.readerStatus = 1;
  return started;
}

inline CardFields Wg26(std::uint32_t facility, std::uint64_t number) { return {26, facility, number}; }

}  // namespace tarnix
