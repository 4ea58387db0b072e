#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "card_identity.h"

namespace tarnix {

// What the operator asked of the reader.
enum class CardCommand : std::uint8_t {
  Read,
  Write,
  Reissue,  // a write of an identity issued before, confirmed by the operator
};

// How a command ended, or that a write is about to reach the reader.
enum class CardOutcome : std::uint8_t {
  Started,              // recorded before the reader is asked to write
  Written,              // the card holds the identity: read back after the write
  WrittenBeepFailed,    // the card holds the identity; the beep after it failed
  Refused,              // the reader did not write the card (its status)
  AlreadyIssued,        // not written: the register holds the identity already
  RegisterUnavailable,  // not written: the register could not claim it
  ReaderUnusable,       // not written: the reader library could not be called
  Read,                 // a card read, its identity
  NoCard,               // the reader read no card (its status)
  UnknownFormat,        // a card whose format byte names no format
  // The reader reported the card written, but reading it back gave another
  // identity (the event's readBack) or no card (its reader status): the card
  // may or may not hold the identity.
  CheckFailed,
  WrittenNotChecked,            // the reader reported the card written; not read back, as set up
  WrittenNotCheckedBeepFailed,  // the same, and the beep after it failed
};

// Whether the outcome is of a card the reader wrote, counted as written:
// read back after the write, or not checked; whatever became of its beep.
bool IsWritten(CardOutcome outcome);

// The identity as the operator sees it: the format's number (26 to 41, as a
// card's format byte may name one beyond the table), the facility where the
// format has one, and the card number, or the whole number where it has
// none.
struct CardFields {
  std::uint8_t format = 0;
  std::optional<std::uint32_t> facility;
  std::uint64_t number = 0;

  friend bool operator==(const CardFields&, const CardFields&) = default;
};

// The fields of a decoded identity, split as its format splits them.
CardFields CardFieldsOf(const DecodedIdentity& decoded);
// "WG26" and the like, also for a format beyond the table ("WG38").
std::string FormatName(const CardFields& fields);

// One row of the card record and of the register: who handled which card
// where and when, and what came of it.
struct CardEvent {
  std::chrono::system_clock::time_point time;
  std::string computer;
  std::string account;
  CardCommand command = CardCommand::Read;
  std::optional<CardFields> card;  // none where no card was read
  std::optional<bool> lock;        // writes only
  CardOutcome outcome = CardOutcome::Read;
  std::optional<std::int32_t> readerStatus;  // where the reader refused or read nothing
  std::optional<CardFields> readBack{};      // a failed check's: the identity the card gave instead

  friend bool operator==(const CardEvent&, const CardEvent&) = default;
};

// The words the record uses: "read", "write", "re-issue"; "started",
// "written", "written, beep failed", "refused", ..., "check failed".
std::string_view CommandWord(CardCommand command);
std::string_view OutcomeWord(CardOutcome outcome);
// The command a word names; none for a word the record never uses.
std::optional<CardCommand> CommandOfWord(std::string_view word);

// The outcome as the record and the register write it: its word, and for a
// failed check what it read back: "check failed, read WG26 000,00000", or
// "check failed, no card read". At most 36 characters, within the
// register's column.
std::string OutcomeText(const CardEvent& event);
// The outcome of a text OutcomeText gives, and a failed check's readBack;
// none for any other text.
struct RecordedOutcome {
  CardOutcome outcome;
  std::optional<CardFields> readBack;
};
std::optional<RecordedOutcome> OutcomeOfText(std::string_view text);

}  // namespace tarnix
