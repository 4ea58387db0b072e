#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// A written card is read back up to this many times, this long apart,
// while no card is read: a reader may need a moment after a write. Half a
// second in all.
inline constexpr int kReadBackTries = 5;
inline constexpr std::chrono::milliseconds kReadBackPause{125};

// Waits between the tries of a read-back.
using ReadBackPause = std::function<void(std::chrono::milliseconds)>;
// The system's: the thread sleeps.
void SleepFor(std::chrono::milliseconds pause);

// What every command works with: the reader, where its rows go, and who
// works where. The same for every front end.
struct CardDesk {
  Reader& reader;
  CardJournal& journal;
  std::string computer;
  std::string account;
  // Whether each written card is read back before it counts; a site may
  // switch it off for a reader that cannot read a card just written.
  bool checkWrites = true;
  ReadBackPause pause = SleepFor;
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
  // Written or WrittenBeepFailed, WrittenNotChecked or
  // WrittenNotCheckedBeepFailed where the check is off, CheckFailed, Refused
  CardOutcome outcome = CardOutcome::Refused;
  std::int16_t status = 0;  // MF_Write's
  CardFields card;
  // A failed check's: the identity the card gave instead; none where no card
  // was read back, checkStatus then MF_Getsnr's last status.
  std::optional<CardFields> readBack;
  std::int16_t checkStatus = 0;
  bool advancing = false;         // ADD 1 was asked for
  std::optional<EntryText> next;  // the next card number's text, where ADD 1 moved it on
  std::optional<ReaderFault> beepFault;    // the card was written; its beep failed
  std::optional<JournalError> unrecorded;  // the card's outcome could not be recorded, or waits to be
  std::size_t rowsSentLater = 0;           // rows that waited, taken by their journal meanwhile
  std::size_t rowsRefused = 0;             // rows that waited, refused by their journal meanwhile
};

// Writes the requested identity to the card on the reader. The write is
// recorded as started before the reader is asked, and its outcome after.
// Where the reader reports the card written, the card is read back (unless
// the desk's check is off), with Read's arguments, trying again while no
// card is read; only a card that gives the identity written counts as
// written, is beeped and moves the number on. Throws, with nothing sent to
// the reader: RangeError when a typed number does not fit; JournalError when
// the started row cannot be held; IdentityAlreadyIssued when the register
// holds the identity and the write is no confirmed re-issue. Throws what the
// reader throws for MF_Write, and for MF_Getsnr in the read-back once that
// is recorded as a failed check.
CardWriting WriteCard(CardDesk& desk, const WriteRequest& request);

}  // namespace tarnix
