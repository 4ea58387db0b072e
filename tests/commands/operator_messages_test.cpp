#include <gtest/gtest.h>

#include "operator_messages.h"

#include "card_commands.h"
#include "range_error.h"
#include "reader_library_error.h"
#include "reader_status_error.h"

namespace tarnix {
namespace {

using Cause = LibraryLoadFailure::Cause;
constexpr MachineCode kX86{32, "x86"};
constexpr MachineCode kX64{64, "x86-64"};

// Each message whole, as the operator reads it, with its kind.
TEST(OperatorMessages, SayWhatHappenedAndWhatToDo) {
  const struct {
    OperatorMessage message;
    MessageKind kind;
    std::string text;
  } cases[] = {
      {NumberOutOfRange(RangeError(0, EntryId::txtIDB2, "0~255")), MessageKind::Warning,
       "The WG26 facility byte accepts only 0~255; the number entered is outside that range, so nothing was "
       "written."},
      {NumberOutOfRange(RangeError(11, EntryId::txtIDWG372, "0~524287")), MessageKind::Warning,
       "The WG37 card number accepts only 0~524287; the number entered is outside that range, so nothing was "
       "written."},
      {CardNotWritten(-3), MessageKind::Warning,
       "The card was not written: the reader answered with status -3. Check that a card that is not locked lies "
       "on the reader, then press Write again."},
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "MF1.dll", {{"C:\\a\\MF1.dll", Cause::System, "not found (error 126)", {}, kX86},
                       {"C:\\b\\MF1.dll", Cause::System, "not found (error 126).", {}, kX86}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library MF1.dll could not be loaded. C:\\a\\MF1.dll: not found "
       "(error 126). C:\\b\\MF1.dll: not found (error 126)."},
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "MF1.dll", {{"C:\\a\\MF1.dll", Cause::OtherWidth, "Bad EXE format (error 193)", kX64, kX86},
                       {"C:\\b\\MF1.dll", Cause::NotALibrary, "Bad EXE format (error 193)", {}, kX86}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library MF1.dll could not be loaded. C:\\a\\MF1.dll is a 64-bit "
       "library; this program is 32-bit and needs the reader vendor's 32-bit MF1.dll. C:\\b\\MF1.dll is not a "
       "library at all, but another kind of file under its name."},
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "libMF1.so", {{"/opt/libMF1.so", Cause::OtherProcessor, "wrong machine", {64, "ARM64"}, kX64}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library libMF1.so could not be loaded. /opt/libMF1.so is a library "
       "for ARM64 processors; this program runs on x86-64 and needs the reader vendor's libMF1.so for x86-64."},
      // Where the system's text names the file, it is named once.
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "MF1.dll", {{"C:\\a\\MF1.dll", Cause::System, "C:\\a\\MF1.dll is not a valid Win32 application (error 193)",
                        {}, kX86}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library MF1.dll could not be loaded. C:\\a\\MF1.dll is not a valid "
       "Win32 application (error 193)."},
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "MF1.dll", {{"C:\\a\\MF1.dll", Cause::Damaged, "Bad EXE format (error 193)", {32, "x86"}, kX86}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library MF1.dll could not be loaded. C:\\a\\MF1.dll is damaged: it "
       "begins as a library but is cut short. Put the reader vendor's MF1.dll there again."},
      // Windows does not name the library that is missing; the Linux loader does.
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "MF1.dll", {{"C:\\a\\MF1.dll", Cause::NeedsLibrary, "not found (error 126)", kX86, kX86}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library MF1.dll could not be loaded. C:\\a\\MF1.dll is there, but a "
       "library it needs is missing. Install the reader vendor's software again, or put the libraries that came "
       "with MF1.dll beside it."},
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "libMF1.so", {{"/opt/libMF1.so", Cause::NeedsLibrary, "libusb.so: cannot open shared object file", kX64,
                          kX64, "libusb.so"}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library libMF1.so could not be loaded. /opt/libMF1.so is there, but "
       "the library it needs, libusb.so, is missing. Install libusb.so, or the reader vendor's software again."},
      // On a processor this program has no name for.
      {ReaderUnusable(ReaderLibraryError::NotLoaded(
           "libMF1.so", {{"/opt/libMF1.so", Cause::OtherProcessor, "wrong machine", kX64, {64, {}}}})),
       MessageKind::Error,
       "The reader cannot be used. The reader library libMF1.so could not be loaded. /opt/libMF1.so is a library "
       "for x86-64 processors, not for this computer's; this program needs the reader vendor's libMF1.so for this "
       "computer's processor."},
      {ReaderUnusable(ReaderLibraryError::EntryPointMissing("/opt/libMF1.so", "MF_Write")), MessageKind::Error,
       "The reader cannot be used for this command. The reader library /opt/libMF1.so has no entry point "
       "MF_Write."},
      {ReaderAnswerNotUnderstood(ReaderStatusError("MF_Getsnr", 70000)), MessageKind::Error,
       "The reader gave an answer this program does not understand, so the command was stopped. The reader "
       "library's MF_Getsnr returned 70000, which is not a valid status (it must lie within -32768..32767)."},
      {CardWrittenNumberNotAdvanced(ReaderStatusError("ControlBuzzer", 65536), true), MessageKind::Error,
       "The card was written, but the number shown was not advanced: step the card number on by hand before the "
       "next card, or it would be issued twice. The reader library's ControlBuzzer returned 65536, which is not a "
       "valid status (it must lie within -32768..32767)."},
      {CardWrittenNumberNotAdvanced(ReaderLibraryError::EntryPointMissing("/opt/libMF1.so", "ControlBuzzer"), true),
       MessageKind::Error,
       "The card was written, but the number shown was not advanced: step the card number on by hand before the "
       "next card, or it would be issued twice. The reader library /opt/libMF1.so has no entry point "
       "ControlBuzzer."},
      // Without ADD 1 there was no number to move on.
      {CardWrittenNumberNotAdvanced(ReaderStatusError("ControlBuzzer", -40000), false), MessageKind::Error,
       "The card was written and holds the number shown, but the reader did not beep. The reader library's "
       "ControlBuzzer returned -40000, which is not a valid status (it must lie within -32768..32767)."},
      {CardWrittenNumberNotAdvanced(ReaderLibraryError::EntryPointMissing("/opt/libMF1.so", "ControlBuzzer"), false),
       MessageKind::Error,
       "The card was written and holds the number shown, but the reader did not beep. The reader library "
       "/opt/libMF1.so has no entry point ControlBuzzer."},
      {CardRecordNotMadeYet("/home/op/.local/share/tarnix/card-record.csv"), MessageKind::Warning,
       "There is no card record to open yet: /home/op/.local/share/tarnix/card-record.csv is made when the first "
       "card is read or written."},
      {CardRecordNotOpened("/home/op/.local/share/tarnix/card-record.csv",
                           "the desktop opened neither it nor its folder (xdg-open ended with status 4)"),
       MessageKind::Error,
       "The card record /home/op/.local/share/tarnix/card-record.csv could not be opened: the desktop opened "
       "neither it nor its folder (xdg-open ended with status 4)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.kind, c.kind) << c.text;
    EXPECT_EQ(c.message.text, c.text);
  }
}

// How the refusal of an identity describes the claim that holds it.
TEST(OperatorMessages, AnIdentityIssuedBeforeIsToldAsItsClaimStands) {
  const CardFields card{26, 5, 258};
  IdentityAlreadyIssued::EarlierIssue written{"2026-12-01T09:00:00+01:00", "desk-2", "ben", true, true, false};
  IdentityAlreadyIssued::EarlierIssue neverRecorded = written;
  neverRecorded.written = false;
  neverRecorded.locked = false;
  IdentityAlreadyIssued::EarlierIssue beingWritten = neverRecorded;
  beingWritten.beingWritten = true;
  IdentityAlreadyIssued::EarlierIssue checkFailed = neverRecorded;
  checkFailed.checkFailed = true;
  const struct {
    IdentityAlreadyIssued::EarlierIssue earlier;
    std::string text;
  } cases[] = {
      {written,
       "WG26 005,00258 was issued before: on 2026-12-01T09:00:00+01:00 at desk-2 by ben, locked. Nothing was "
       "written."},
      {neverRecorded,
       "WG26 005,00258 was issued before: on 2026-12-01T09:00:00+01:00 at desk-2 by ben, not locked. Whether that "
       "card was written was never recorded. Nothing was written."},
      {beingWritten,
       "WG26 005,00258 is being written now at desk-2 by ben, not locked: that write began on "
       "2026-12-01T09:00:00+01:00 and has no outcome yet. Nothing was written."},
      {checkFailed,
       "WG26 005,00258 was issued before: on 2026-12-01T09:00:00+01:00 at desk-2 by ben, not locked. The reader "
       "reported that card written, but reading it back did not give the number: it may not hold it. Nothing was "
       "written."},
  };
  for (const auto& [earlier, text] : cases) EXPECT_EQ(IssuedBefore(IdentityAlreadyIssued(card, earlier)), text);
}

// An outcome the register did not take is told once as waiting, and the
// outcomes that waited once more when they have gone.
TEST(OperatorMessages, WhatWaitsForTheRegisterIsToldAndAgainWhenItHasGone) {
  const JournalError unreachable(JournalError::Place::Register, "DSN=cards", "the register's server cannot be reached",
                                 false);
  const JournalError kept(JournalError::Place::Register, "DSN=cards", "the register's server cannot be reached", true);
  CardWriting written;
  written.outcome = CardOutcome::Written;
  written.card = {26, 5, 258};
  CardWriting waiting = written;
  waiting.unrecorded = kept;
  CardWriting lost = written;
  lost.unrecorded = unreachable;
  CardWriting sent = written;
  sent.rowsSentLater = 1;
  CardReading read;
  read.outcome = CardOutcome::Read;
  read.rowsSentLater = 3;

  using Messages = std::vector<OperatorMessage>;
  EXPECT_EQ(MessagesAfter(written), Messages{});
  EXPECT_EQ(MessagesAfter(waiting),
            (Messages{{MessageKind::Warning,
                       "The card WG26 005,00258 was written, but the register DSN=cards could not record that: the "
                       "register's server cannot be reached. The outcome waits on this computer and will be sent to "
                       "the register when it can be reached."}}));
  EXPECT_EQ(MessagesAfter(lost),
            (Messages{{MessageKind::Error,
                       "The card WG26 005,00258 was written, but the register DSN=cards could not record that: the "
                       "register's server cannot be reached. Its row saying the write was started stands for it."}}));
  EXPECT_EQ(MessagesAfter(sent),
            (Messages{{MessageKind::Information,
                       "The outcome of a write that waited on this computer has now been sent to the register."}}));
  EXPECT_EQ(MessagesAfter(read),
            (Messages{{MessageKind::Information,
                       "The 3 outcomes of writes that waited on this computer have now been sent to the register."}}));
}

}  // namespace
}  // namespace tarnix
