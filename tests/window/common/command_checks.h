#pragma once

// Read and Write driven through a front end's controls against the recording
// reader library, one procedure per table of command_cases.h. Each front
// end's tests run them on its own ShownWindow (Shown: clicks, types and reads
// its controls by name) and report what they found.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "card_journal.h"
#include "command_cases.h"
#include "durable_append.h"
#include "held_file.h"
#include "identity_already_issued.h"
#include "record_copy.h"
#include "temporary_folder.h"
#include "record_files.h"
#include "scratch_folder.h"
#include "path_text.h"
#include "findings.h"
#include "reader_folder.h"

namespace tarnix::cases {

// The window on a recording reader library of its own.
template <typename Shown>
struct RecordingWindow {
  RecordingWindow() = default;
  explicit RecordingWindow(std::filesystem::path recordPath) : shown(folder.Location(), std::move(recordPath)) {}

  RecordingReaderFolder folder;
  Shown shown{folder.Location()};

  const RecordingLibraryView& reader() const { return folder.view(); }
  RecordingLibraryView& reader() { return folder.view(); }
};

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

inline Bytes Buffer(const RecordedCall& call, int index, int size) {
  return {call.buffers[index], call.buffers[index] + size};
}
inline Bytes Buffer(const RecordedCall& call, int index) { return Buffer(call, index, call.bufferSizes[index]); }
inline std::vector<int> Arguments(const RecordedCall& call) {
  return {call.byteArguments, call.byteArguments + call.byteArgumentCount};
}
inline Bytes Zeros(std::size_t size) { return Bytes(size, 0); }

template <typename Shown>
Findings ReadShowsTheCard(const ReadCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click("optIDWG30");
  window.reader().LayCard(c.card);

  window.shown.Click("cmdIDRead");

  Findings found;
  const auto calls = window.reader().Calls();
  if (!found.Equal("calls", window.reader().CallNames(), Names{"MF_Getsnr", "ControlBuzzer"})) return found;
  found.Equal("MF_Getsnr's arguments", Arguments(calls[0]), {0, 0});
  found.Equal("MF_Getsnr's first buffer", Buffer(calls[0], 0), Zeros(21));
  found.Equal("MF_Getsnr's second buffer", Buffer(calls[0], 1), Zeros(257));
  found.Equal("ControlBuzzer's arguments", Arguments(calls[1]), {1, 1});
  found.Equal("ControlBuzzer's buffer, MF_Getsnr's second", calls[1].bufferAddresses[0], calls[0].bufferAddresses[1]);
  found.Equal("the card's number in ControlBuzzer's buffer", Buffer(calls[1], 0, 4),
              Bytes(c.card.begin() + 1, c.card.end()));
  found.True(std::string(c.option) + " selected", window.shown.IsChecked(c.option));
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, c.shown));
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});
  return found;
}

template <typename Shown>
Findings ReadWithoutAFormatShowsZeros(const ReadWithoutFormatCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click("optIDWG33");
  window.shown.Type("txtIDWG33", "777");
  window.reader().LayCard(c.card);
  window.reader().SetStatuses(c.status, 0, 0);

  window.shown.Click("cmdIDRead");

  Findings found;
  found.Equal("entries", window.shown.Texts(), kZeroTexts);
  found.True("optIDWG33 still selected", window.shown.IsChecked("optIDWG33"));
  found.Equal("calls", window.reader().Calls().size(), std::size_t{c.beeps ? 2U : 1U});
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});
  return found;
}

template <typename Shown>
Findings SecondReadLeavesTheFirstCardsEntries() {
  RecordingWindow<Shown> window;
  window.reader().LayCard({0x10, 0x00, 0x00, 0x30, 0x39});
  window.shown.Click("cmdIDRead");
  window.reader().LayCard({0x90, 0x00, 0x00, 0x00, 0x07});
  window.shown.Click("cmdIDRead");

  Findings found;
  found.True("optIDWG35 selected", window.shown.IsChecked("optIDWG35"));
  found.True("optIDWG27 no longer selected", !window.shown.IsChecked("optIDWG27"));
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDWG27", "12345"}, {"txtIDWG35", "7"}}));
  return found;
}

template <typename Shown>
Findings WriteSendsTheBlock(const WriteCase& c) {
  RecordingWindow<Shown> window;
  window.reader().SetStatuses(0, 0, c.beepStatus);
  window.shown.Click(c.option);
  window.shown.Type(c.typed);
  if (c.lock) window.shown.Click("chkIDLOCK");
  if (c.add1) window.shown.Click("chkIDADD1");

  window.shown.Click("cmdIDWrite");

  Findings found;
  const auto calls = window.reader().Calls();
  if (!found.Equal("calls", window.reader().CallNames(), kWriteCalls)) return found;
  found.Equal("MF_Write's arguments", Arguments(calls[0]), {0, 1, 1});
  Bytes block(c.block.begin(), c.block.end());
  block.resize(21);
  found.Equal("MF_Write's first buffer, the block", Buffer(calls[0], 0), block);
  found.Equal("MF_Write's second buffer", Buffer(calls[0], 1), Zeros(257));
  // The card read back as Read reads it, into buffers of its own.
  found.Equal("MF_Getsnr's arguments", Arguments(calls[1]), {0, 0});
  found.Equal("MF_Getsnr's first buffer", Buffer(calls[1], 0), Zeros(21));
  found.Equal("MF_Getsnr's second buffer", Buffer(calls[1], 1), Zeros(257));
  found.Equal("ControlBuzzer's arguments", Arguments(calls[2]), {1, 1});
  found.Equal("ControlBuzzer's buffer, MF_Write's second", calls[2].bufferAddresses[0], calls[0].bufferAddresses[1]);
  found.Equal("entries", window.shown.Texts(), Over(Over(kInitialTexts, c.typed), c.after));
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});
  return found;
}

template <typename Shown>
Findings WriteIsReadBackBeforeItCounts(const CheckCase& c) {
  RecordingWindow<Shown> window;
  window.shown.recorded.desk().checkWrites = c.check;
  window.reader().LayCard({});
  window.reader().SetCardIgnoresWrites(c.cardIgnoresWrites);
  window.reader().MissReads(c.readsMissed, 1);
  const Texts typed = {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}};
  window.shown.Type(typed);
  window.shown.Click("chkIDADD1");

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), c.calls);
  found.Equal("entries", window.shown.Texts(),
              Over(kInitialTexts, c.written ? Texts{{"txtIDB2", "005"}, {"txtIDB1B0", "00259"}} : typed));
  found.Equal("messages", window.shown.messages,
              c.message.empty() ? std::vector<OperatorMessage>{}
                                : std::vector<OperatorMessage>{{MessageKind::Warning, c.message}});
  const std::string outcome = c.outcome.find(',') != std::string::npos ? "\"" + c.outcome + "\"" : c.outcome;
  found.Equal("rows", window.shown.recorded.RecordRows(),
              Names{"desk-1,operator,write,WG26,5,258,no,started,",
                    "desk-1,operator,write,WG26,5,258,no," + outcome + "," + c.readerStatus});
  return found;
}

template <typename Shown>
Findings WriteChoosesTheFormat(const FormatChoiceCase& c) {
  RecordingWindow<Shown> window;
  // Set directly, as only a program could: no option, or several.
  window.shown.SetOptions(c.selected);

  window.shown.Click("cmdIDWrite");

  Findings found;
  if (!found.True("MF_Write called", !window.reader().Calls().empty())) return found;
  found.Equal("format byte", window.reader().Calls()[0].buffers[0][1], c.formatByte);
  return found;
}

template <typename Shown>
Findings WriteRefusesANumberThatDoesNotFit(const RangeCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click(c.option);
  window.shown.Type(c.typed);
  window.shown.Click("chkIDLOCK");
  window.shown.Click("chkIDADD1");
  const WindowState before = window.shown.State();

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), Names{});
  found.Equal("the window", window.shown.State(), before);
  found.Equal("messages", window.shown.messages, {{MessageKind::Warning, c.message}});
  // Back to the entry at fault, its text selected for the correction.
  found.Equal("focus", window.shown.Focused(), std::string(c.faultyEntry));
  found.Equal("selected text", window.shown.SelectedText(c.faultyEntry), window.shown.Texts().at(c.faultyEntry));
  return found;
}

template <typename Shown>
Findings FailedWriteIsReportedNotBeeped(int status) {
  RecordingWindow<Shown> window;
  window.reader().SetStatuses(0, status, 0);
  window.shown.Click("chkIDADD1");

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), Names{"MF_Write"});
  found.Equal("entries", window.shown.Texts(), kInitialTexts);
  found.Equal("messages", window.shown.messages, {CardNotWritten(static_cast<std::int16_t>(status))});
  return found;
}

template <typename Shown>
Findings ReaderFaultEndsTheCommand(const ReaderFaultCase& c) {
  RecordingWindow<Shown> window;
  if (c.add1) window.shown.Click("chkIDADD1");
  window.reader().LayCard({0x00, 0x00, 0x05, 0x01, 0x02});
  window.reader().SetStatuses(c.getsnrStatus, c.writeStatus, c.beepStatus);

  window.shown.Click(c.button);

  Findings found;
  found.Equal("calls", window.reader().CallNames(), c.calls);
  found.Equal("entries", window.shown.Texts(), c.after);
  found.Equal("messages", window.shown.messages, {{MessageKind::Error, c.message}});

  // The program goes on, and the next command works.
  window.reader().SetStatuses(0, 0, 0);
  window.shown.Click(c.button);
  const std::size_t nextCalls = std::string(c.button) == "cmdIDWrite" ? kWriteCalls.size() : 2;
  found.Equal("calls after the next press", window.reader().Calls().size(), c.calls.size() + nextCalls);
  found.Equal("messages after the next press", window.shown.messages.size(), std::size_t{1});
  return found;
}

template <typename Shown>
Findings MissingLibraryIsNamedAndFoundOnceItIsThere(const std::string& button) {
  RecordingReaderFolder folder(false);
  Shown shown(folder.Location());
  const WindowState before = shown.State();

  shown.Click(button);

  Findings found;
  found.Equal("the window", shown.State(), before);
  if (!found.Equal("messages", shown.messages.size(), std::size_t{1})) return found;
  found.True("an error", shown.messages[0].kind == MessageKind::Error);
  const std::string& message = shown.messages[0].text;
  found.True("the message names the library: " + message,
             message.starts_with("The reader cannot be used. The reader library " + folder.Path().filename().string() +
                                 " could not be loaded."));
  found.True("the message names where it was looked for: " + message,
             message.find(folder.Path().string()) != std::string::npos);

  folder.Put();
  shown.Click(button);
  found.Equal("calls once the library is there", folder.view().Calls().size(),
              button == "cmdIDWrite" ? kWriteCalls.size() : 2);
  found.Equal("messages once the library is there", shown.messages.size(), std::size_t{1});
  return found;
}

template <typename Shown>
Findings ReadThenWriteCopiesTheCard(const Card& card) {
  RecordingWindow<Shown> window;
  window.reader().LayCard(card);
  window.shown.Click("cmdIDRead");
  window.reader().LayCard({});  // the next, blank card

  window.shown.Click("cmdIDWrite");

  Findings found;
  const auto calls = window.reader().Calls();
  if (!found.Equal("calls", calls.size(), 2 + kWriteCalls.size())) return found;
  Bytes block = {0x04};
  block.insert(block.end(), card.begin(), card.end());
  found.Equal("the block written", Buffer(calls[2], 0, 6), block);
  return found;
}

// One press, one card: a key held down on the focused Write with ADD 1
// ticked writes one card and moves the number on once, however long it is
// held. Shown::HoldKey sends the key's repeats as the platform does.
template <typename Shown, typename Key>
Findings HeldKeyWritesOneCard(Key key) {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  window.shown.Type("txtIDB1B0", "00100");

  window.shown.HoldKey("cmdIDWrite", key, kHeldKeyRepeats);

  Findings found;
  found.Equal("calls", window.reader().CallNames(), kWriteCalls);
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00101"}}));
  return found;
}

// Write pressed again while MF_Write runs: delivered at once by a library
// that runs the window's messages inside its call, or waiting in the queue
// until the window responds again. Either way it is dropped, and the next
// press after the command works.
template <typename Shown>
Findings PressDuringWriteIsDropped(bool delivered) {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  // Once: were it dropped, a press during each write would go on for ever.
  window.reader().DuringWrite([&window, delivered, pressed = false]() mutable {
    if (std::exchange(pressed, true)) return;
    if (delivered) {
      window.shown.Click("cmdIDWrite");
    } else {
      window.shown.ClickLater("cmdIDWrite");
    }
  });

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), kWriteCalls);
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00002"}}));
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});

  window.shown.Click("cmdIDWrite");
  found.Equal("calls after the next press", window.reader().Calls().size(), 2 * kWriteCalls.size());
  found.Equal("entries after the next press", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00003"}}));
  return found;
}

// A number the register holds already is written only when the operator says
// so, and then as a re-issue; no is the default and writes nothing.
template <typename Shown>
Findings IssuedNumberIsWrittenOnlyWhenConfirmed(bool confirmed) {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  window.shown.journal.Refuse([](const CardEvent& event) {
    if (event.outcome == CardOutcome::Started && event.command == CardCommand::Write) {
      throw IdentityAlreadyIssued(*event.card, {"2026-12-01T09:00:00+01:00", "desk-2", "ben", true, true});
    }
  });
  window.shown.answer = confirmed;

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("questions", window.shown.questions,
              {{MessageKind::Question,
                "WG26 000,00001 was issued before: on 2026-12-01T09:00:00+01:00 at desk-2 by ben, locked. Nothing "
                "was written. Issue it again, to replace a lost or damaged card? The new card is recorded as a "
                "re-issue."}});
  found.Equal("calls", window.reader().CallNames(), confirmed ? kWriteCalls : Names{});
  found.Equal("entries", window.shown.Texts(),
              confirmed ? Over(kInitialTexts, {{"txtIDB1B0", "00002"}}) : kInitialTexts);
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});
  Names rows;
  for (const CardEvent& event : window.shown.journal.events) {
    rows.push_back(std::string(CommandWord(event.command)) + " " + std::string(OutcomeWord(event.outcome)));
  }
  found.Equal("rows", rows,
              confirmed ? Names{"write not written, already issued", "re-issue started", "re-issue written"}
                        : Names{"write not written, already issued"});
  return found;
}

// Every Read and Write leaves its rows in the card record: a write its
// started row and its outcome, a read what it found.
template <typename Shown>
Findings CommandIsRecorded(const RecordCase& c) {
  RecordingWindow<Shown> window;
  window.reader().LayCard(c.card);
  window.reader().SetStatuses(c.getsnrStatus, c.writeStatus, c.beepStatus);
  if (c.lock) window.shown.Click("chkIDLOCK");

  window.shown.Click(c.button);

  Findings found;
  found.Equal("rows", window.shown.recorded.RecordRows(), c.rows);
  return found;
}

// A card the card record cannot hold is not written, and the operator hears
// which file and why; what the record held stays.
template <typename Shown>
Findings CardTheRecordCannotHoldIsNotWritten(const UnwritableRecordCase& c) {
  const ScratchFolder scratch("unwritable");
  const std::filesystem::path record = c.prepare(scratch.path());
  const std::string before = std::filesystem::is_regular_file(record) ? FileBytes(record) : "";
  RecordingWindow<Shown> window(record);
  window.shown.Click("chkIDADD1");

  window.shown.Click("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), Names{});
  found.Equal("entries", window.shown.Texts(), kInitialTexts);
  if (found.Equal("messages", window.shown.messages.size(), std::size_t{1})) {
    const OperatorMessage& message = window.shown.messages[0];
    found.True("an error", message.kind == MessageKind::Error);
    found.True("names the file: " + message.text, message.text.find(PathText(record)) != std::string::npos);
    found.True("says why: " + message.text, message.text.find(c.why) != std::string::npos);
  }
  if (std::filesystem::is_regular_file(record)) found.Equal("the record's bytes", FileBytes(record), before);
  std::error_code ignored;
  std::filesystem::permissions(record, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
  return found;
}

// A card record another program holds, in each way the system's programs
// hold one: throughout the Write, or let go a second into it.
struct HeldRecordCase {
  std::string name;
  std::string how;  // as kHoldKinds has it
  std::optional<std::chrono::milliseconds> letGoAfter;
};

inline const std::vector<HeldRecordCase> kHeldRecordCases = [] {
  std::vector<HeldRecordCase> cases;
  for (const std::string& how : kHoldKinds) {
    cases.push_back({how + " held", how, std::nullopt});
    cases.push_back({how + " let go after 1 s", how, std::chrono::seconds(1)});
  }
  return cases;
}();

// The Write waits for a card record another program holds, as long as the
// card record waits for it, the window drawing meanwhile and a press made
// then starting no command. Held throughout, nothing reaches the reader and
// the operator is told why, the record as it was; let go within the wait,
// the card is written and recorded as if the record had never been held.
template <typename Shown>
Findings HeldRecordStopsOrDelaysTheWrite(const HeldRecordCase& c) {
  const ScratchFolder scratch("held");
  const std::filesystem::path record = RecordWithRows(scratch.path());
  const std::string before = FileBytes(record);
  RecordingWindow<Shown> window(record);
  const HeldFile held(c.how, record, c.letGoAfter);
  bool drawn = false;
  window.shown.Later(200, [&window] {
    window.shown.Invalidate("cmdIDRead");
    window.shown.ClickLater("cmdIDWrite");
  });
  window.shown.Later(500, [&window, &drawn] { drawn = window.shown.Drawn("cmdIDRead"); });

  const auto start = std::chrono::steady_clock::now();
  window.shown.Click("cmdIDWrite");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s: the Write ended after %.2f s\n", c.name.c_str(), took.count());

  Findings found;
  found.True("drawn while waiting", drawn);
  if (c.letGoAfter) {
    found.Equal("calls", window.reader().CallNames(), kWriteCalls);
    found.Equal("messages", window.shown.messages.size(), std::size_t{0});
    found.Equal("rows", window.shown.recorded.RecordRows(),
                Names{"row", "desk-1,operator,write,WG26,0,1,no,started,", "desk-1,operator,write,WG26,0,1,no,written,"});
    return found;
  }
  found.Equal("calls", window.reader().CallNames(), Names{});
  if (found.Equal("messages", window.shown.messages.size(), std::size_t{1})) {
    const OperatorMessage& message = window.shown.messages[0];
    found.True("an error", message.kind == MessageKind::Error);
    found.True("names the file: " + message.text, message.text.find(PathText(record)) != std::string::npos);
    found.True("says another program has it: " + message.text,
               message.text.find("another program has it open") != std::string::npos);
  }
  found.Equal("the record's bytes", FileBytes(record), before);
  found.True("gave up within the wait", took < kHeldFileWait + std::chrono::seconds(2));
  return found;
}

// A press on Write that begins while MF_Write runs and is let go once the
// command has ended, the mouse moved a little on the button meanwhile: the
// operator pressed again on a slow reader. It writes no second card, and the
// next press after it works.
template <typename Shown>
Findings PressHeldAcrossAWriteWritesOneCard() {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  window.reader().DuringWrite([&window, pressed = false]() mutable {
    if (!std::exchange(pressed, true)) window.shown.PressLater("cmdIDWrite");
  });

  window.shown.Click("cmdIDWrite");
  window.shown.Release("cmdIDWrite");

  Findings found;
  found.Equal("calls", window.reader().CallNames(), kWriteCalls);
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00002"}}));

  window.shown.Click("cmdIDWrite");
  found.Equal("calls after the next press", window.reader().Calls().size(), 2 * kWriteCalls.size());
  found.Equal("entries after the next press", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00003"}}));
  return found;
}

// A double click on a button runs one command (see kDoubleClickCases).
template <typename Shown>
Findings DoubleClickRunsOneCommand(const DoubleClickCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  window.reader().LayCard({0x00, 0x00, 0x05, 0x01, 0x02});
  if (c.slowReader) {
    window.reader().DuringWrite([&window, &c, pressed = false]() mutable {
      if (!std::exchange(pressed, true)) window.shown.PressLater(c.button, true);
    });
    window.shown.Click(c.button);
    window.shown.Release(c.button);
  } else {
    window.shown.DoubleClick(c.button);
  }

  Findings found;
  found.Equal("calls", window.reader().CallNames(), c.calls);
  if (std::string(c.button) == "cmdIDWrite") {
    found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00002"}}));
  }
  window.shown.Click(c.button);
  found.Equal("calls after the next click", window.reader().Calls().size(), 2 * c.calls.size());
  return found;
}

// Each access key, pressed while an entry has the focus (Shown::AccessKey
// sends it as the platform does), works its control and nothing else.
template <typename Shown>
Findings AccessKeyPressesItsControl(const AccessKeyCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click("optIDWG27");
  window.shown.Type("txtIDWG27", "00000005");
  window.reader().LayCard({0x00, 0x00, 0x05, 0x01, 0x02});
  const WindowState before = window.shown.State();

  window.shown.AccessKey(c.key);

  Findings found;
  const std::string control = c.control;
  if (control == "cmdIDRead") {
    found.Equal("calls", window.reader().CallNames(), Names{"MF_Getsnr", "ControlBuzzer"});
    found.Equal("the window", window.shown.State(),
                With(before, {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}, "optIDWG26"));
  } else if (control == "cmdIDWrite") {
    found.Equal("calls", window.reader().CallNames(), kWriteCalls);
    found.Equal("the block's number", Buffer(window.reader().Calls()[0], 0, 6),
                Bytes{0x04, 0x10, 0x00, 0x00, 0x00, 0x05});
    found.Equal("the window", window.shown.State(), before);
  } else {
    found.Equal("calls", window.reader().CallNames(), Names{});
    WindowState expected = control.starts_with("optID") ? With(before, {}, c.control) : before;
    if (control.starts_with("chkID")) expected.checked.insert(control);
    found.Equal("the window", window.shown.State(), expected);
  }
  found.Equal("messages", window.shown.messages.size(), std::size_t{0});
  return found;
}

// Alt+W held down, the focus in an entry, writes one card and moves the
// number on once, as Write's other keys do.
template <typename Shown>
Findings HeldAccessKeyWritesOneCard() {
  RecordingWindow<Shown> window;
  window.shown.Click("chkIDADD1");
  window.shown.Type("txtIDB1B0", "00100");

  window.shown.HoldAccessKey("txtIDB1B0", 'W', kHeldAccessKeyRepeats);

  Findings found;
  found.Equal("calls", window.reader().CallNames(), kWriteCalls);
  found.Equal("entries", window.shown.Texts(), Over(kInitialTexts, {{"txtIDB1B0", "00101"}}));
  return found;
}

// Only the keys that press are kept from repeating: Tab held down moves on
// at each repeat, over the boxes and buttons as over the entries, and
// presses nothing.
template <typename Shown, typename Key>
Findings HeldTabMovesOnAtEachRepeat(Key tab) {
  RecordingWindow<Shown> window;
  window.shown.Type("txtIDB1B0", "00100");

  // To ADD 1, then LOCK, Read and Write.
  window.shown.HoldKey("txtIDB1B0", tab, 3);

  Findings found;
  found.Equal("focus", window.shown.Focused(), std::string("cmdIDWrite"));
  found.Equal("calls", window.reader().CallNames(), Names{});
  found.True("ADD 1 not ticked", !window.shown.IsChecked("chkIDADD1"));
  return found;
}

// The card record opens from the window, by the way open(shown) takes (a
// menu's item, or a key): a copy of a record made is handed to the system,
// the record itself shown instead where no program takes the copy; a record
// not made yet is not, and the operator hears of what could not be opened,
// the file named. Nothing else happens: no reader call, no row, no change in
// the window. The copy is the record as it was, read-only, in the account's
// temporary folder; a Write after it goes to the record.
template <typename Shown, typename Open>
Findings RecordOpensFromTheWindow(const OpenRecordCase& c, Open open) {
  const OwnTemporaryFolder temporary;
  RecordingWindow<Shown> window;
  if (c.made) window.shown.Click("cmdIDWrite");
  window.shown.recorded.openFailure = c.failure;
  const std::size_t calls = window.reader().Calls().size();
  const std::vector<std::string> rows = c.made ? window.shown.recorded.RecordRows() : std::vector<std::string>{};
  const WindowState before = window.shown.State();

  open(window.shown);

  Findings found;
  const std::filesystem::path& record = window.shown.recorded.recordPath();
  const std::string recordText = PathText(record);
  const std::vector<std::filesystem::path>& opened = window.shown.recorded.opened;
  std::vector<OperatorMessage> messages;
  if (!c.made) messages.push_back(CardRecordNotMadeYet(recordText));
  if (c.failure) messages.push_back(CardRecordNotOpened(recordText, *c.failure));
  found.Equal("messages", window.shown.messages, messages);
  found.Equal("reader calls", window.reader().Calls().size(), calls);
  found.Equal("the window", window.shown.State(), before);
  if (!c.made) {
    found.Equal("files opened", opened, std::vector<std::filesystem::path>{});
    found.True("no record made", !std::filesystem::exists(record));
    return found;
  }
  found.Equal("rows", window.shown.recorded.RecordRows(), rows);
  if (!found.Equal("files opened", opened.size(), std::size_t{1})) return found;
  const std::filesystem::path& copy = opened[0];
  found.Equal("the copy's folder", copy.parent_path(), temporary.path());
  found.True("named as a copy of the record: " + PathText(copy), IsRecordCopyName(record, copy.filename()));
  found.Equal("shown instead", window.shown.recorded.shownInstead, std::vector<std::filesystem::path>{record});
  const std::string copied = FileBytes(copy);
  found.Equal("the copy's bytes", copied, FileBytes(record));
  found.True("the copy read-only", (std::filesystem::status(copy).permissions() & std::filesystem::perms::owner_write) ==
                                       std::filesystem::perms::none);

  window.shown.Click("cmdIDWrite");
  found.Equal("rows after a Write", window.shown.recorded.RecordRows().size(), rows.size() + 2);
  found.Equal("the copy after a Write", FileBytes(copy), copied);
  return found;
}

}  // namespace tarnix::cases
