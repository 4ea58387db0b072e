#include "card_commands.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "card_identity.h"
#include "number_advance.h"
#include "write_block.h"

namespace tarnix {

namespace {

CardEvent EventOf(const CardDesk& desk, CardCommand command, CardOutcome outcome) {
  CardEvent event;
  event.time = std::chrono::system_clock::now();
  event.computer = desk.computer;
  event.account = desk.account;
  event.command = command;
  event.outcome = outcome;
  return event;
}

// A row that closes a write an error ends. That error is what the operator
// must hear; this one would only repeat it or add to it.
void RecordClosing(CardDesk& desk, CardEvent event, CardOutcome outcome) {
  event.time = std::chrono::system_clock::now();
  event.outcome = outcome;
  try {
    desk.journal.Append(event);
  } catch (const JournalError&) {
  } catch (const IdentityAlreadyIssued&) {
  }
}

// The beep after a card was read or written: the card is what counts, so a
// failed beep is kept to be told rather than ending the command.
std::optional<ReaderFault> Beep(Reader& reader, BodyBuffer& buffer) {
  try {
    reader.ControlBuzzer(protocol::kBuzzerFirst, protocol::kBuzzerSecond, buffer);
  } catch (const ReaderLibraryError& error) {
    return error;
  } catch (const ReaderStatusError& error) {
    return error;
  }
  return std::nullopt;
}

// The identity a read that answered 0 left in its buffers.
CardIdentity IdentityRead(const HeadBuffer& head, const BodyBuffer& body) {
  return {head[0], {body[0], body[1], body[2], body[3]}};
}

// What reading a card back after its write found: the identity it gave, or
// none where no try read a card (status: the last try's).
struct ReadBack {
  std::int16_t status = 0;
  std::optional<CardIdentity> identity;
};

ReadBack ReadBackCard(CardDesk& desk) {
  ReadBack found;
  for (int tries = 1;; ++tries) {
    HeadBuffer head{};
    BodyBuffer body{};
    found.status = desk.reader.MF_Getsnr(protocol::kGetsnrMode, protocol::kGetsnrHalt, head, body);
    if (found.status == protocol::kStatusDone) {
      found.identity = IdentityRead(head, body);
      return found;
    }
    if (tries == kReadBackTries) return found;
    desk.pause(kReadBackPause);
  }
}

// Reads the card back after the reader reported it written: whether it
// gives the identity written. A reader may report a write it never made, or
// the card may have left it during the write: only the card itself tells.
// Where it does not, writing and event say what it gave. A reader fault is
// recorded as a failed check, the card perhaps written, then thrown.
bool CardHolds(CardDesk& desk, const CardIdentity& written, CardWriting& writing, CardEvent& event) {
  ReadBack readBack;
  try {
    readBack = ReadBackCard(desk);
  } catch (const ReaderStatusError& error) {
    event.readerStatus = error.status();
    RecordClosing(desk, event, CardOutcome::CheckFailed);
    throw;
  } catch (const ReaderLibraryError&) {
    RecordClosing(desk, event, CardOutcome::CheckFailed);
    throw;
  }
  if (readBack.identity == written) return true;
  writing.outcome = CardOutcome::CheckFailed;
  writing.checkStatus = readBack.status;
  if (readBack.identity) {
    writing.readBack = CardFieldsOf(DecodeCardIdentity(*readBack.identity));
  } else {
    event.readerStatus = readBack.status;
  }
  event.readBack = writing.readBack;
  return false;
}

std::optional<JournalError> Record(CardDesk& desk, const CardEvent& event) {
  try {
    desk.journal.Append(event);
  } catch (const JournalError& error) {
    return error;
  }
  return std::nullopt;
}

}  // namespace

void SleepFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

CardReading ReadCard(CardDesk& desk) {
  HeadBuffer head{};
  BodyBuffer body{};
  CardReading reading;
  reading.status = desk.reader.MF_Getsnr(protocol::kGetsnrMode, protocol::kGetsnrHalt, head, body);
  const bool cardRead = reading.status == protocol::kStatusDone;

  if (cardRead) {
    const DecodedIdentity decoded = DecodeCardIdentity(IdentityRead(head, body));
    reading.card = CardFieldsOf(decoded);
    reading.format = DecodedFormat(decoded);
    reading.outcome = reading.format != nullptr ? CardOutcome::Read : CardOutcome::UnknownFormat;
    if (reading.format != nullptr) reading.texts = DisplayTexts(decoded);
  }
  // A failed read and a format byte naming no format look alike: zeros.
  if (reading.format == nullptr) reading.texts = ClearTexts();

  if (cardRead) reading.beepFault = Beep(desk.reader, body);

  CardEvent event = EventOf(desk, CardCommand::Read, reading.outcome);
  event.card = reading.card;
  if (!cardRead) event.readerStatus = reading.status;
  reading.unrecorded = Record(desk, event);
  reading.rowsSentLater = desk.journal.TakeRowsSentLater();
  reading.rowsRefused = desk.journal.TakeRowsRefused();
  return reading;
}

CardWriting WriteCard(CardDesk& desk, const WriteRequest& request) {
  const std::vector<std::string_view> texts(request.texts.begin(), request.texts.end());
  const EncodedWrite encoded = EncodeWriteBlock(request.format, request.lock, texts);

  CardWriting writing;
  writing.advancing = request.advance;
  writing.card = CardFieldsOf(DecodeCardIdentity(encoded.block.identity));
  CardEvent event =
      EventOf(desk, request.reissue ? CardCommand::Reissue : CardCommand::Write, CardOutcome::Started);
  event.card = writing.card;
  event.lock = request.lock;

  // Nothing reaches the card that the record does not hold first.
  try {
    desk.journal.Append(event);
  } catch (const IdentityAlreadyIssued&) {
    RecordClosing(desk, event, CardOutcome::AlreadyIssued);
    throw;
  } catch (const JournalError& error) {
    // The card record failed first, and nothing was claimed; a register that
    // failed after it leaves a started row in the record to close.
    if (error.place() == JournalError::Place::Register) RecordClosing(desk, event, CardOutcome::RegisterUnavailable);
    throw;
  }

  HeadBuffer block{};
  BodyBuffer scratch{};
  std::ranges::copy(encoded.block.Bytes(), block.begin());
  try {
    writing.status =
        desk.reader.MF_Write(protocol::kWriteMode, protocol::kWriteBlocks, protocol::kWriteAddress, block, scratch);
  } catch (const ReaderLibraryError&) {
    // Nothing of the library was called: the card is as it was.
    RecordClosing(desk, event, CardOutcome::ReaderUnusable);
    throw;
  }
  // A status beyond 16 bits leaves it unknown whether the card was written:
  // the started row stands for it.

  bool counts = writing.status == protocol::kStatusDone;
  if (!counts) {
    writing.outcome = CardOutcome::Refused;
    event.readerStatus = writing.status;
  } else if (desk.checkWrites) {
    counts = CardHolds(desk, encoded.block.identity, writing, event);
  }
  if (counts) {
    // The card already holds the number: a failed beep must be told, or the
    // number may be issued twice. The beep's status itself is not examined.
    writing.beepFault = Beep(desk.reader, scratch);
    if (desk.checkWrites) {
      writing.outcome = writing.beepFault ? CardOutcome::WrittenBeepFailed : CardOutcome::Written;
    } else {
      writing.outcome = writing.beepFault ? CardOutcome::WrittenNotCheckedBeepFailed : CardOutcome::WrittenNotChecked;
    }
    if (!writing.beepFault && request.advance) writing.next = AdvanceNumber(request.format, encoded.keptValue);
  }

  event.time = std::chrono::system_clock::now();
  event.outcome = writing.outcome;
  writing.unrecorded = Record(desk, event);
  writing.rowsSentLater = desk.journal.TakeRowsSentLater();
  writing.rowsRefused = desk.journal.TakeRowsRefused();
  return writing;
}

}  // namespace tarnix
