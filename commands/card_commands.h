#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "card_event.h"
#include "card_journal.h"
#include "entry_texts.h"
#include "identity_already_issued.h"
#include "reader.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "wiegand_format.h"

namespace tarnix {

// What every command works with: the reader, where its rows go, and who
// works where. The same for every front end.
struct CardDesk {
  Reader& reader;
  CardJournal& journal;
  std::string computer;
  std::string account;
};

// A reader call that failed after the card was read or written, so that the
// command still has something to show for it.
using ReaderFault = std::variant<ReaderLibraryError, ReaderStatusError>;

// What a Read found.
struct CardReading {
  CardOutcome outcome = CardOutcome::NoCard;  // Read, NoCard or UnknownFormat
  std::int16_t status = 0;                    // MF_Getsnr's
  std::optional<CardFields> card;             // Read, UnknownFormat
  const WiegandFormat* format = nullptr;      // Read
  // What the window shows: the card's format's texts, or zeros in every
  // entry where no card of a known format was read.
  std::vector<EntryText> texts;
  std::optional<ReaderFault> beepFault;     // the card was read; its beep failed
  std::optional<JournalError> unrecorded;   // the row could not be recorded
  std::size_t rowsSentLater = 0;            // rows that waited, taken by their journal meanwhile
  std::size_t rowsRefused = 0;              // rows that waited, refused by their journal meanwhile
};

// Reads the identity of the card on the reader; the reader beeps when a card
// was read. Records what was read. Throws what the reader throws for
// MF_Getsnr (ReaderLibraryError, ReaderStatusError), before anything is
// recorded.
CardReading ReadCard(CardDesk& desk);

// A write as the operator asks for it: the format, the texts typed into its
// entries in the order of its fields, and the ticks.
struct WriteRequest {
  FormatIndex format = 0;
  std::vector<std::string> texts;
  bool lock = false;
  bool advance = false;  // ADD 1: show the next card number after a good write
  bool reissue = false;  // confirmed: the identity was issued before
};

// What came of a write that reached the reader.
struct CardWriting {
  CardOutcome outcome = CardOutcome::Refused;  // Written, WrittenBeepFailed or Refused
  std::int16_t status = 0;                     // MF_Write's
  CardFields card;
  bool advancing = false;         // ADD 1 was asked for
  std::optional<EntryText> next;  // the next card number's text, where ADD 1 moved it on
  std::optional<ReaderFault> beepFault;    // the card was written; its beep failed
  std::optional<JournalError> unrecorded;  // the card's outcome could not be recorded, or waits to be
  std::size_t rowsSentLater = 0;           // rows that waited, taken by their journal meanwhile
  std::size_t rowsRefused = 0;             // rows that waited, refused by their journal meanwhile
};

// Writes the requested identity to the card on the reader. The write is
// recorded as started before the reader is asked, and its outcome after.
// Throws, with nothing sent to the reader: RangeError when a typed number
// does not fit; JournalError when the started row cannot be held;
// IdentityAlreadyIssued when the register holds the identity and the write
// is no confirmed re-issue. Throws what the reader throws for MF_Write.
CardWriting WriteCard(CardDesk& desk, const WriteRequest& request);

}  // namespace tarnix
