#pragma once

// What Read and Write do, as tables of cases that the tests of every front
// end run through its own controls: the behaviour is the window's core, the
// same whatever draws it.

#include <array>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "operator_messages.h"

namespace tarnix::cases {

// Entry texts by control name.
using Texts = std::map<std::string, std::string>;
// A card's five bytes, the format byte first.
using Card = std::array<std::uint8_t, 5>;
// The six bytes of a write block: the control byte, then the card.
using Block = std::array<std::uint8_t, 6>;

inline const Texts kInitialTexts = {
    {"txtIDB2", "000"},          {"txtIDB1B0", "00001"},      {"txtIDWG27", "00000001"},
    {"txtIDWG28", "00000001"},   {"txtIDWG29", "000000001"},  {"txtIDWG30", "000000001"},
    {"txtIDWG31", "000000001"},  {"txtIDWG32", "0000000001"}, {"txtIDWG33", "0000000001"},
    {"txtIDWG34", "0000000001"}, {"txtIDWG35", "0000000001"}, {"txtIDWG36", "00000000001"},
    {"txtIDWG371", "00000"},     {"txtIDWG372", "000001"},
};

// Every entry after a failed read: zeros of its field's width.
inline const Texts kZeroTexts = {
    {"txtIDB2", "000"},          {"txtIDB1B0", "00000"},      {"txtIDWG27", "00000000"},
    {"txtIDWG28", "00000000"},   {"txtIDWG29", "000000000"},  {"txtIDWG30", "000000000"},
    {"txtIDWG31", "000000000"},  {"txtIDWG32", "0000000000"}, {"txtIDWG33", "0000000000"},
    {"txtIDWG34", "0000000000"}, {"txtIDWG35", "0000000000"}, {"txtIDWG36", "00000000000"},
    {"txtIDWG371", "00000"},     {"txtIDWG372", "000000"},
};

// The calls of a Write the card takes: the write, the card read back, the
// beep.
inline const std::vector<std::string> kWriteCalls = {"MF_Write", "MF_Getsnr", "ControlBuzzer"};

// How often a key held down on a button repeats in a test: a key held for
// two seconds repeats some fifty times.
inline constexpr int kHeldKeyRepeats = 50;
// An access key held down, its repeats coming in real time (a third of a
// second), for a toolkit that clicks a moment after the key.
inline constexpr int kHeldAccessKeyRepeats = 10;

// The texts with the changes laid over them.
inline Texts Over(Texts texts, const Texts& changes) {
  for (const auto& [entry, text] : changes) texts[entry] = text;
  return texts;
}

// Everything the operator can set: each entry's text, and which options and
// boxes are checked.
struct WindowState {
  Texts texts;
  std::set<std::string> checked;

  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// The state with the texts changed and, given one, that option selected
// instead of whichever was.
inline WindowState With(WindowState state, const Texts& texts, const char* option = nullptr) {
  state.texts = Over(std::move(state.texts), texts);
  if (option != nullptr) {
    std::erase_if(state.checked, [](const std::string& name) { return name.starts_with("optID"); });
    state.checked.insert(option);
  }
  return state;
}

inline std::string Describe(const Texts& texts) {
  std::string text;
  for (const auto& [entry, entryText] : texts) text += entry + "=" + entryText + " ";
  return text;
}
inline std::string Describe(const WindowState& state) {
  std::string text = Describe(state.texts);
  for (const std::string& name : state.checked) text += name + " ";
  return text;
}

// A read of the card selects its format's option and shows its number in
// that format's entries; the other entries keep their texts.
struct ReadCase {
  const char* name;
  Card card;
  const char* option;
  Texts shown;
};

inline const std::vector<ReadCase> kReadCases = {
    {"WG26", {0x00, 0x00, 0x05, 0x01, 0x02}, "optIDWG26", {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}},
    {"WG37 smallest", {0xB0, 0x00, 0x00, 0x00, 0x01}, "optIDWG37", {{"txtIDWG371", "00000"}, {"txtIDWG372", "000001"}}},
    {"WG37 largest", {0xB7, 0xFF, 0xFF, 0xFF, 0xFF}, "optIDWG37", {{"txtIDWG371", "65535"}, {"txtIDWG372", "524287"}}},
    {"WG35 without zeros in front", {0x90, 0x00, 0x00, 0x30, 0x39}, "optIDWG35", {{"txtIDWG35", "12345"}}},
    {"WG27 with the format byte's number bits", {0x11, 0x00, 0x00, 0x30, 0x39}, "optIDWG27",
     {{"txtIDWG27", "4294979641"}}},
};

// A failed read, or a card of no known format: zeros in every entry, the
// option as it was, a beep only when a card was read.
struct ReadWithoutFormatCase {
  const char* name;
  int status;
  Card card;
  bool beeps;
};

inline const std::vector<ReadWithoutFormatCase> kReadWithoutFormatCases = {
    {"failed read", 1, {0x00, 0x00, 0x05, 0x01, 0x02}, false},
    {"negative status", -32768, {0x90, 0x00, 0x00, 0x30, 0x39}, false},
    {"format index 12", 0, {0xC5, 0x00, 0x00, 0x00, 0x00}, true},
    {"format index 15", 0, {0xF7, 0xFF, 0xFF, 0xFF, 0xFF}, true},
};

// A write sends the block of the selected format and the typed number, with
// the LOCK choice, beeps, and with ADD 1 moves the card number on.
struct WriteCase {
  const char* name;
  const char* option;
  Texts typed;
  bool lock;
  bool add1;
  int beepStatus;
  Block block;
  Texts after;  // the typed entries afterwards
};

inline const std::vector<WriteCase> kWriteCases = {
    {"WG26", "optIDWG26", {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}, false, false, 0,
     {0x04, 0x00, 0x00, 0x05, 0x01, 0x02}, {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}},
    {"WG26 locked, next number", "optIDWG26", {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}, true, true, 0,
     {0x05, 0x00, 0x00, 0x05, 0x01, 0x02}, {{"txtIDB2", "005"}, {"txtIDB1B0", "00259"}}},
    {"WG37 next number", "optIDWG37", {{"txtIDWG371", "00123"}, {"txtIDWG372", "000456"}}, false, true, 0,
     {0x04, 0xB0, 0x03, 0xD8, 0x01, 0xC8}, {{"txtIDWG371", "00123"}, {"txtIDWG372", "000457"}}},
    {"WG27 wraps to 1", "optIDWG27", {{"txtIDWG27", "33554431"}}, false, true, 0,
     {0x04, 0x10, 0x01, 0xFF, 0xFF, 0xFF}, {{"txtIDWG27", "00000001"}}},
    {"WG36 lenient text", "optIDWG36", {{"txtIDWG36", "1 2 3"}}, true, true, 0,
     {0x05, 0xA0, 0x00, 0x00, 0x00, 0x7B}, {{"txtIDWG36", "00000000124"}}},
    {"WG34 empty", "optIDWG34", {{"txtIDWG34", ""}}, false, false, 0, {0x04, 0x80, 0x00, 0x00, 0x00, 0x00},
     {{"txtIDWG34", ""}}},
    // The card was written; the beep's own status is not examined.
    {"WG26 beep answers 7, next number", "optIDWG26", {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}, false, true, 7,
     {0x04, 0x00, 0x00, 0x05, 0x01, 0x02}, {{"txtIDB2", "005"}, {"txtIDB1B0", "00259"}}},
};

// A Write read back before it counts: only a card that gives the number
// written beeps and, with ADD 1, moves the number on. A reader may need a
// moment after a write: a read that finds no card is tried again, five
// reads in all. A blank card lies on the reader; WG26 005,00258 is written,
// ADD 1 ticked. The console program (--no-check) runs the same cases.
struct CheckCase {
  const char* name;
  bool check;              // check-after-write
  bool cardIgnoresWrites;  // the reader reports the write, the card keeps its number
  int readsMissed;         // reads after the write that find no card, answering 1
  std::vector<std::string> calls;
  bool written;         // counted as written: beeped, and the number moved on
  std::string message;  // empty for none
  // The outcome's cells in the card record: its outcome and reader status.
  std::string outcome;
  std::string readerStatus;
};

inline const std::string kCheckFailedTail =
    ". Lay it on the reader again and press Write. Where a register is used, WG26 005,00258 now counts as issued, "
    "so writing it again, on this card or another, asks whether to issue it again.";

inline const std::vector<CheckCase> kCheckCases = {
    {"the card takes the write", true, false, 0, kWriteCalls, true, "", "written", ""},
    {"the card keeps its old number", true, true, 0, {"MF_Write", "MF_Getsnr"}, false,
     "The reader reported the card as written, but reading it back gives WG26 000,00000: the card does not hold "
     "WG26 005,00258" +
         kCheckFailedTail,
     "check failed, read WG26 000,00000", ""},
    {"no card is read back", true, false, 5,
     {"MF_Write", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr"}, false,
     "The reader reported the card as written, but no card could be read back (the reader answered with status 1): "
     "whether the card holds WG26 005,00258 is not known" +
         kCheckFailedTail,
     "check failed, no card read", "1"},
    {"the card read back at the second try", true, false, 1, {"MF_Write", "MF_Getsnr", "MF_Getsnr", "ControlBuzzer"},
     true, "", "written", ""},
    // The reader's word is taken; the record says so.
    {"the check switched off", false, true, 0, {"MF_Write", "ControlBuzzer"}, true, "", "written, not checked", ""},
};

// Options set by a program rather than clicked, so that none or several are
// selected: the format is still the first of WG37 down to WG27, else WG26.
struct FormatChoiceCase {
  const char* name;
  std::vector<std::string> selected;
  std::uint8_t formatByte;
};

inline const std::vector<FormatChoiceCase> kFormatChoiceCases = {
    {"none selected", {}, 0x00},
    {"WG26 and WG27", {"optIDWG26", "optIDWG27"}, 0x10},
    {"WG30 and WG33", {"optIDWG30", "optIDWG33"}, 0x70},
    {"WG32 and WG37", {"optIDWG32", "optIDWG37"}, 0xB0},
};

// A number that does not fit: a warning naming the format, the field and
// what it accepts; nothing reaches the reader and nothing changes, and the
// entry at fault takes the focus with its text selected.
struct RangeCase {
  const char* name;
  const char* option;
  Texts typed;  // the first entry is the one at fault
  const char* faultyEntry;
  std::string message;
};

inline const std::vector<RangeCase> kRangeCases = {
    {"WG26 facility 300", "optIDWG26", {{"txtIDB2", "300"}}, "txtIDB2",
     "The WG26 facility byte accepts only 0~255; the number entered is outside that range, so nothing was written."},
    {"WG26 card number 65536", "optIDWG26", {{"txtIDB1B0", "65536"}}, "txtIDB1B0",
     "The WG26 card number accepts only 0~65535; the number entered is outside that range, so nothing was written."},
    {"WG37 facility 65536", "optIDWG37", {{"txtIDWG371", "65536"}}, "txtIDWG371",
     "The WG37 facility accepts only 0~65535; the number entered is outside that range, so nothing was written."},
    {"WG30 negative", "optIDWG30", {{"txtIDWG30", "-1"}}, "txtIDWG30",
     "The WG30 number accepts only 0~34359738367; the number entered is outside that range, so nothing was "
     "written."},
};

// The reader did not write the card: a warning with the status, no beep, no
// advance.
inline const std::vector<int> kFailedWriteStatuses = {1, -3};

// A reader that answers out of range ends the command with an error and
// loses nothing; the next command tries the reader again.
struct ReaderFaultCase {
  const char* name;
  const char* button;
  int getsnrStatus;
  int writeStatus;
  int beepStatus;
  std::vector<std::string> calls;
  Texts after;  // every entry afterwards
  std::string message;
  bool add1 = true;
};

inline const std::vector<ReaderFaultCase> kReaderFaultCases = {
    {"read status above 16 bits", "cmdIDRead", 32768, 0, 0, {"MF_Getsnr"}, kInitialTexts,
     "The reader gave an answer this program does not understand, so the command was stopped. The reader "
     "library's MF_Getsnr returned 32768, which is not a valid status (it must lie within -32768..32767)."},
    {"read beep status below 16 bits", "cmdIDRead", 0, 0, -32769, {"MF_Getsnr", "ControlBuzzer"},
     Over(kInitialTexts, {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}),
     "The reader gave an answer this program does not understand, so the command was stopped. The reader "
     "library's ControlBuzzer returned -32769, which is not a valid status (it must lie within -32768..32767)."},
    {"write status above 16 bits", "cmdIDWrite", 0, 100000, 0, {"MF_Write"}, kInitialTexts,
     "The reader gave an answer this program does not understand, so the command was stopped. The reader "
     "library's MF_Write returned 100000, which is not a valid status (it must lie within -32768..32767)."},
    // The card may hold the number: it is recorded as failing its check.
    {"write read back, status above 16 bits", "cmdIDWrite", 70000, 0, 0, {"MF_Write", "MF_Getsnr"}, kInitialTexts,
     "The reader gave an answer this program does not understand, so the command was stopped. The reader "
     "library's MF_Getsnr returned 70000, which is not a valid status (it must lie within -32768..32767)."},
    // The card holds the number: the operator must hear that it was not
    // advanced, or the number may go onto a second card.
    {"write beep status above 16 bits", "cmdIDWrite", 0, 0, 65536, kWriteCalls, kInitialTexts,
     "The card was written, but the number shown was not advanced: step the card number on by hand before the next "
     "card, or it would be issued twice. The reader library's ControlBuzzer returned 65536, which is not a valid "
     "status (it must lie within -32768..32767)."},
    // Without ADD 1 there is no number to step on.
    {"write beep status above 16 bits, ADD 1 not ticked", "cmdIDWrite", 0, 0, 65536, kWriteCalls, kInitialTexts,
     "The card was written and holds the number shown, but the reader did not beep. The reader library's "
     "ControlBuzzer returned 65536, which is not a valid status (it must lie within -32768..32767).",
     false},
};

// A card read and then written again goes unchanged onto the next card.
inline const std::vector<std::pair<const char*, Card>> kCopiedCards = {
    {"WG26", {0x00, 0x00, 0x05, 0x01, 0x02}},
    {"WG27 above its largest number", {0x11, 0x00, 0x00, 0x30, 0x39}},
    {"WG35", {0x90, 0x00, 0x00, 0x30, 0x39}},
    {"WG36 largest", {0xA3, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"WG37 largest", {0xB7, 0xFF, 0xFF, 0xFF, 0xFF}},
};

// A number typed into a window's entries and given to the console program
// (tarnix-cli write FORMAT NUMBER...): both write the same block. Every
// format, and the lenient ways of typing a number the window reads.
struct TypedNumberCase {
  const char* name;
  const char* format;  // the format's name; its option is "optID" and the name
  Texts typed;
  bool lock;
};

inline const std::vector<TypedNumberCase> kTypedNumberCases = {
    {"WG26", "WG26", {{"txtIDB2", "5"}, {"txtIDB1B0", "258"}}, false},
    {"WG26 largest, locked", "WG26", {{"txtIDB2", "255"}, {"txtIDB1B0", "65535"}}, true},
    {"WG26 blanks and a half", "WG26", {{"txtIDB2", " 1 2"}, {"txtIDB1B0", "3.5"}}, false},
    {"WG27 hexadecimal", "WG27", {{"txtIDWG27", "&H1F"}}, false},
    {"WG27 above its largest number", "WG27", {{"txtIDWG27", "33554432"}}, false},
    {"WG28 exponent", "WG28", {{"txtIDWG28", "1E3"}}, false},
    {"WG29 text after the number", "WG29", {{"txtIDWG29", "12abc"}}, false},
    {"WG30 empty", "WG30", {{"txtIDWG30", ""}}, false},
    {"WG31", "WG31", {{"txtIDWG31", "123456789"}}, true},
    {"WG32 two to the 32nd", "WG32", {{"txtIDWG32", "4294967296"}}, false},
    {"WG33 a half rounded to even", "WG33", {{"txtIDWG33", "124.5"}}, false},
    {"WG34 octal", "WG34", {{"txtIDWG34", "&O17"}}, false},
    {"WG35 blanks between digits", "WG35", {{"txtIDWG35", "1 000 000"}}, false},
    {"WG36 largest", "WG36", {{"txtIDWG36", "34359738367"}}, true},
    {"WG37", "WG37", {{"txtIDWG371", "00123"}, {"txtIDWG372", "000456"}}, false},
    {"WG37 largest, locked", "WG37", {{"txtIDWG371", "65535"}, {"txtIDWG372", "524287"}}, true},
};

// The rows one command leaves in the card record, each after its time.
struct RecordCase {
  const char* name;
  const char* button;
  Card card;
  int getsnrStatus;
  int writeStatus;
  int beepStatus;
  bool lock;
  std::vector<std::string> rows;
};

inline const std::vector<RecordCase> kRecordCases = {
    {"read", "cmdIDRead", {0x00, 0x00, 0x05, 0x01, 0x02}, 0, 0, 0, false,
     {"desk-1,operator,read,WG26,5,258,,read,"}},
    {"read WG37", "cmdIDRead", {0xB0, 0x03, 0xD8, 0x01, 0xC8}, 0, 0, 0, false,
     {"desk-1,operator,read,WG37,123,456,,read,"}},
    {"read no card", "cmdIDRead", {0x00, 0x00, 0x05, 0x01, 0x02}, 1, 0, 0, false,
     {"desk-1,operator,read,,,,,no card,1"}},
    {"read unknown format", "cmdIDRead", {0xC5, 0x00, 0x00, 0x00, 0x07}, 0, 0, 0, false,
     {"desk-1,operator,read,WG38,,21474836487,,unknown format,"}},
    {"write", "cmdIDWrite", {}, 0, 0, 0, false,
     {"desk-1,operator,write,WG26,0,1,no,started,", "desk-1,operator,write,WG26,0,1,no,written,"}},
    {"write locked", "cmdIDWrite", {}, 0, 0, 0, true,
     {"desk-1,operator,write,WG26,0,1,yes,started,", "desk-1,operator,write,WG26,0,1,yes,written,"}},
    {"write refused", "cmdIDWrite", {}, 0, -3, 0, false,
     {"desk-1,operator,write,WG26,0,1,no,started,", "desk-1,operator,write,WG26,0,1,no,refused,-3"}},
    {"write, beep out of range", "cmdIDWrite", {}, 0, 0, 70000, false,
     {"desk-1,operator,write,WG26,0,1,no,started,",
      "desk-1,operator,write,WG26,0,1,no,\"written, beep failed\","}},
};

// A card record that cannot be written, made in a scratch folder: its path,
// and the words that say why.
struct UnwritableRecordCase {
  const char* name;
  std::filesystem::path (*prepare)(const std::filesystem::path& folder);
  const char* why;
};

inline std::filesystem::path RecordWithRows(const std::filesystem::path& folder) {
  const std::filesystem::path record = folder / "card-record.csv";
  std::ofstream(record, std::ios::binary) << "\xEF\xBB\xBFTime,Computer\r\nearlier,row\r\n";
  return record;
}

inline const std::vector<UnwritableRecordCase> kUnwritableRecordCases = {
#if !defined(_WIN32)
    {"the disk full", [](const std::filesystem::path&) { return std::filesystem::path("/dev/full"); },
     "the disk is full"},
#endif
    // Root writes any file on Linux: there the card record's own tests make
    // it fail as an ordinary account.
    {"a read-only file",
     [](const std::filesystem::path& folder) {
       const std::filesystem::path record = RecordWithRows(folder);
       std::filesystem::permissions(record, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                std::filesystem::perms::others_write,
                                    std::filesystem::perm_options::remove);
       return record;
     },
     "the file is marked read-only"},
    {"a folder in its place",
     [](const std::filesystem::path& folder) {
       std::filesystem::create_directory(folder / "card-record.csv");
       return folder / "card-record.csv";
     },
     "there is a folder of that name in its place"},
};

// Alt and a control's access key press it wherever the focus is: a button
// runs its command, a box ticks, an option selects its format.
struct AccessKeyCase {
  const char* name;
  char key;
  const char* control;
};

inline const std::vector<AccessKeyCase> kAccessKeyCases = {
    {"Alt+R Read", 'R', "cmdIDRead"}, {"Alt+W Write", 'W', "cmdIDWrite"}, {"Alt+A ADD 1", 'A', "chkIDADD1"},
    {"Alt+L LOCK", 'L', "chkIDLOCK"}, {"Alt+6 WG26", '6', "optIDWG26"},   {"Alt+7 WG37", '7', "optIDWG37"},
    {"Alt+8 WG28", '8', "optIDWG28"}, {"Alt+9 WG29", '9', "optIDWG29"},   {"Alt+0 WG30", '0', "optIDWG30"},
    {"Alt+1 WG31", '1', "optIDWG31"}, {"Alt+2 WG32", '2', "optIDWG32"},   {"Alt+3 WG33", '3', "optIDWG33"},
    {"Alt+4 WG34", '4', "optIDWG34"}, {"Alt+5 WG35", '5', "optIDWG35"},
};

// A double click on a button, as the system tells it: a click, then a
// double click in place of the second press, and the release. It runs one
// command, whether the first command has ended before the second press (a
// quick reader) or the second press comes while the write runs and is let go
// after it (a slow one). A click after the system's double-click time is a
// click of its own, as the next card laid on the reader needs.
struct DoubleClickCase {
  const char* name;
  const char* button;
  bool slowReader;
  std::vector<std::string> calls;
};

inline const std::vector<DoubleClickCase> kDoubleClickCases = {
    {"Read, quick reader", "cmdIDRead", false, {"MF_Getsnr", "ControlBuzzer"}},
    {"Write, quick reader", "cmdIDWrite", false, kWriteCalls},
    {"Write, slow reader", "cmdIDWrite", true, kWriteCalls},
};

// The card record opened from the window: handed to the system where a
// command has made it, with what the system answers.
struct OpenRecordCase {
  const char* name;
  bool made;                           // a card was written before
  std::optional<std::string> failure;  // why the system could not open it
};

inline const std::vector<OpenRecordCase> kOpenRecordCases = {
    {"opened", true, std::nullopt},
    {"not made yet", false, std::nullopt},
    {"not opened", true, "the desktop opened neither it nor its folder"},
};

}  // namespace tarnix::cases
