// Read and Write on the Win32 window, through its controls and the real
// binding: the procedures of command_checks.h against the recording reader
// library, those of library_fault_cases.h against the faulty ones, a card
// written and read back on the simulated reader beside the program, and the
// message box an operator answers.

#include "command_checks.h"
#include "console_checks.h"
#include "library_fault_cases.h"
#include "message_box_reading.h"
#include "open_in_default_program.h"
#include "shown_window.h"

namespace tarnix {
namespace {

using namespace cases;

// The program the system opens CSV files with, as the registry names it,
// is the one of the command line given while this lives.
class ProgramForCsvFiles {
 public:
  explicit ProgramForCsvFiles(const std::wstring& commandLine) {
    SetDefault(L".csv", kKind);
    SetDefault(std::wstring(kKind) + L"\\shell\\open\\command", commandLine);
  }
  ~ProgramForCsvFiles() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".csv");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kKind);
  }
  ProgramForCsvFiles(const ProgramForCsvFiles&) = delete;
  ProgramForCsvFiles& operator=(const ProgramForCsvFiles&) = delete;

 private:
  static constexpr const wchar_t* kKind = L"TarnixTest.csv";
  static void SetDefault(const std::wstring& key, const std::wstring& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
      ADD_FAILURE() << "the registry refused " << std::filesystem::path(key).string();
      return;
    }
    RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }
};

TEST(WindowCommandsTest, ReadShowsTheCard) {
  ForEachCase(kReadCases, [](const ReadCase& c) { VERIFY_NO_FINDINGS(ReadShowsTheCard<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, ReadWithoutAFormatShowsZeros) {
  ForEachCase(kReadWithoutFormatCases, [](const ReadWithoutFormatCase& c) {
    VERIFY_NO_FINDINGS(ReadWithoutAFormatShowsZeros<ShownWindow>(c));
  });
}

TEST(WindowCommandsTest, SecondReadLeavesTheFirstCardsEntries) {
  VERIFY_NO_FINDINGS(SecondReadLeavesTheFirstCardsEntries<ShownWindow>());
}

TEST(WindowCommandsTest, WriteSendsTheBlock) {
  ForEachCase(kWriteCases, [](const WriteCase& c) { VERIFY_NO_FINDINGS(WriteSendsTheBlock<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, WriteIsReadBackBeforeItCounts) {
  ForEachCase(kCheckCases,
              [](const CheckCase& c) { VERIFY_NO_FINDINGS(WriteIsReadBackBeforeItCounts<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, WriteChoosesTheFormat) {
  ForEachCase(kFormatChoiceCases,
              [](const FormatChoiceCase& c) { VERIFY_NO_FINDINGS(WriteChoosesTheFormat<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, WriteRefusesANumberThatDoesNotFit) {
  ForEachCase(kRangeCases,
              [](const RangeCase& c) { VERIFY_NO_FINDINGS(WriteRefusesANumberThatDoesNotFit<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, FailedWriteIsReportedNotBeeped) {
  for (const int status : kFailedWriteStatuses) {
    SCOPED_TRACE(status);
    VERIFY_NO_FINDINGS(FailedWriteIsReportedNotBeeped<ShownWindow>(status));
  }
}

TEST(WindowCommandsTest, ReaderFaultEndsTheCommand) {
  ForEachCase(kReaderFaultCases,
              [](const ReaderFaultCase& c) { VERIFY_NO_FINDINGS(ReaderFaultEndsTheCommand<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, MissingLibraryIsNamedAndFoundOnceItIsThere) {
  for (const std::string button : {"cmdIDRead", "cmdIDWrite"}) {
    SCOPED_TRACE(button);
    VERIFY_NO_FINDINGS(MissingLibraryIsNamedAndFoundOnceItIsThere<ShownWindow>(button));
  }
}

TEST(WindowCommandsTest, ReadThenWriteCopiesTheCard) {
  for (const auto& [name, card] : kCopiedCards) {
    SCOPED_TRACE(name);
    VERIFY_NO_FINDINGS(ReadThenWriteCopiesTheCard<ShownWindow>(card));
  }
}

TEST(WindowCommandsTest, ConsoleWritesTheWindowsBlock) {
  ForEachCase(kTypedNumberCases,
              [](const TypedNumberCase& c) { VERIFY_NO_FINDINGS(ConsoleWritesTheWindowsBlock<ShownWindow>(c)); });
}

// From the window's system menu, which Alt+Space opens: the item by its
// access key, and by the arrow keys (Up from the first item reaches ours,
// the last) and Enter.
TEST(WindowCommandsTest, RecordOpensFromTheWindow) {
  using Keys = std::vector<std::pair<UINT, WPARAM>>;
  const std::pair<const char*, Keys> ways[] = {
      {"Alt+Space, O", {{WM_KEYDOWN, 'O'}, {WM_KEYUP, 'O'}}},
      {"Alt+Space, Up, Enter", {{WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_UP}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}}},
  };
  ForEachCase(kOpenRecordCases, [&ways](const OpenRecordCase& c) {
    for (const auto& [way, keys] : ways) {
      SCOPED_TRACE(way);
      VERIFY_NO_FINDINGS(
          RecordOpensFromTheWindow<ShownWindow>(c, [&keys](ShownWindow& shown) { shown.SystemMenu(keys); }));
    }
  });
}

// The record opened from the system menu in the program for CSV files, a
// program of the test's own that keeps what it is handed open sharing
// reading only, as a spreadsheet does: it holds a copy of the record, and
// the Write goes on to the record meanwhile.
TEST(WindowCommandsTest, CopyHeldOpenInTheProgramForCsvFilesLeavesTheRecordToTheWrites) {
  const OwnTemporaryFolder temporary;
  const HolderSignals spreadsheet;
  const ProgramForCsvFiles csv(L"\"" + FileHolderProgram().wstring() + L"\" deny-write \"%1\" \"" +
                               spreadsheet.path().wstring() + L"\"");
  RecordingWindow<ShownWindow> window;
  window.shown.window.SetFileOpener(OpenInDefaultProgram);
  const std::filesystem::path& record = window.shown.recorded.recordPath();
  window.shown.Click("cmdIDWrite");

  window.shown.SystemMenu({{WM_KEYDOWN, 'O'}, {WM_KEYUP, 'O'}});
  const std::optional<std::filesystem::path> held = spreadsheet.WaitUntilHeld(std::chrono::seconds(30));
  ASSERT_TRUE(held) << "the program for CSV files did not hold the record's copy";
  std::printf("Open card record handed the program for CSV files %s\n", PathText(*held).c_str());
  EXPECT_EQ(held->parent_path(), temporary.path());
  EXPECT_TRUE(IsRecordCopyName(record, held->filename())) << PathText(*held);
  const std::string copied = FileBytes(*held);
  EXPECT_EQ(copied, FileBytes(record));

  window.shown.Click("cmdIDWrite");
  spreadsheet.Release();
  EXPECT_TRUE(spreadsheet.WaitUntilLetGo(std::chrono::seconds(10)));
  EXPECT_EQ(window.reader().CallNames(),
            (Names{"MF_Write", "MF_Getsnr", "ControlBuzzer", "MF_Write", "MF_Getsnr", "ControlBuzzer"}));
  EXPECT_EQ(window.shown.messages, std::vector<OperatorMessage>{});
  EXPECT_EQ(window.shown.recorded.RecordRows().size(), 4U);
  EXPECT_EQ(FileBytes(*held), copied);
  std::printf("The record %s after the Write made meanwhile:\n%s", PathText(record).c_str(), FileBytes(record).c_str());
}

// Enter and Space both press a button on Windows; held, each writes once.
TEST(WindowCommandsTest, HeldKeyWritesOneCard) {
  for (const WPARAM key : {VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Space");
    VERIFY_NO_FINDINGS(HeldKeyWritesOneCard<ShownWindow>(key));
  }
}

TEST(WindowCommandsTest, PressDuringWriteIsDropped) {
  for (const bool delivered : {true, false}) {
    SCOPED_TRACE(delivered ? "delivered by the library" : "waiting in the queue");
    VERIFY_NO_FINDINGS(PressDuringWriteIsDropped<ShownWindow>(delivered));
  }
}

TEST(WindowCommandsTest, IssuedNumberIsWrittenOnlyWhenConfirmed) {
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "yes" : "no");
    VERIFY_NO_FINDINGS(IssuedNumberIsWrittenOnlyWhenConfirmed<ShownWindow>(confirmed));
  }
}

TEST(WindowCommandsTest, CommandIsRecorded) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.name);
    VERIFY_NO_FINDINGS(CommandIsRecorded<ShownWindow>(c));
  }
}

TEST(WindowCommandsTest, CardTheRecordCannotHoldIsNotWritten) {
  for (const UnwritableRecordCase& c : kUnwritableRecordCases) {
    SCOPED_TRACE(c.name);
    VERIFY_NO_FINDINGS(CardTheRecordCannotHoldIsNotWritten<ShownWindow>(c));
  }
}

TEST(WindowCommandsTest, HeldRecordStopsOrDelaysTheWrite) {
  for (const HeldRecordCase& c : kHeldRecordCases) {
    SCOPED_TRACE(c.name);
    VERIFY_NO_FINDINGS(HeldRecordStopsOrDelaysTheWrite<ShownWindow>(c));
  }
}

TEST(WindowCommandsTest, PressHeldAcrossAWriteWritesOneCard) {
  VERIFY_NO_FINDINGS(PressHeldAcrossAWriteWritesOneCard<ShownWindow>());
}

TEST(WindowCommandsTest, DoubleClickRunsOneCommand) {
  ForEachCase(kDoubleClickCases,
              [](const DoubleClickCase& c) { VERIFY_NO_FINDINGS(DoubleClickRunsOneCommand<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, AccessKeyPressesItsControl) {
  ForEachCase(kAccessKeyCases,
              [](const AccessKeyCase& c) { VERIFY_NO_FINDINGS(AccessKeyPressesItsControl<ShownWindow>(c)); });
}

TEST(WindowCommandsTest, HeldAccessKeyWritesOneCard) { VERIFY_NO_FINDINGS(HeldAccessKeyWritesOneCard<ShownWindow>()); }

TEST(WindowCommandsTest, HeldTabMovesOnAtEachRepeat) {
  VERIFY_NO_FINDINGS(HeldTabMovesOnAtEachRepeat<ShownWindow>(WPARAM{VK_TAB}));
}

TEST(ReaderFaultsTest, ReadShowsOnlyWhatTheCardsBytesSay) {
  VERIFY_NO_FINDINGS(ReadShowsOnlyWhatTheCardsBytesSay<ShownWindow>());
}

TEST(ReaderFaultsTest, WriteMovesOnFromTheTypedNumber) {
  ForEachCase(kWriteOnScribblerCases, [](const WriteOnScribblerCase& c) {
    VERIFY_NO_FINDINGS(WriteMovesOnFromTheTypedNumber<ShownWindow>(c));
  });
}

TEST(ReaderFaultsTest, FaultEndsTheCommandWithAMessage) {
  ForEachCase(LibraryFaultCases(), [](const LibraryFaultCase& c) {
    VERIFY_NO_FINDINGS(FaultEndsTheCommandWithAMessage<ShownWindow>(c));
  });
}

// The simulated reader beside the program, found as the program finds it:
// a card written with ADD 1 reads back as written; a locked card is not
// written again.
TEST(SimulatedReaderTest, CardIsWrittenReadBackAndLocked) {
  ShownWindow shown;
  shown.Click("optIDWG37");
  shown.Type({{"txtIDWG371", "00123"}, {"txtIDWG372", "000456"}});
  shown.Click("chkIDADD1");
  shown.Click("chkIDLOCK");
  shown.Click("cmdIDWrite");
  EXPECT_EQ(shown.Text("txtIDWG372"), "000457");

  shown.Click("optIDWG26");
  shown.Type("txtIDWG371", "");
  shown.Click("cmdIDRead");
  EXPECT_TRUE(shown.IsChecked("optIDWG37"));
  EXPECT_EQ(shown.Text("txtIDWG371"), "00123");
  EXPECT_EQ(shown.Text("txtIDWG372"), "000456");
  EXPECT_TRUE(shown.messages.empty());

  shown.Click("cmdIDWrite");
  ASSERT_EQ(shown.messages.size(), 1U);
  EXPECT_EQ(shown.messages[0], CardNotWritten(1));
}

// What a message box showed, seen from inside its own loop.
struct SeenBox {
  MessageBoxContent content;
  bool ownerDisabled = false;
};
SeenBox seenBox;
HWND boxOwner = nullptr;

// Looks at the box, then closes it as an operator would.
void CALLBACK LookAtTheBoxAndCloseIt(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = OpenMessageBox(GetCurrentThreadId());
  if (box == nullptr) return;
  seenBox.content = ReadMessageBox(box);
  seenBox.ownerDisabled = !IsWindowEnabled(boxOwner);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Without a sink the message is a modal message box over the window, titled
// as the window, with the icon of its kind; ShowMessage returns once the
// operator has closed it.
TEST(MessageBoxTest, MessageIsAModalBoxTitledAsTheWindowWithTheIconOfItsKind) {
  const std::pair<MessageKind, const wchar_t*> kinds[] = {{MessageKind::Warning, IDI_WARNING},
                                                          {MessageKind::Error, IDI_ERROR},
                                                          {MessageKind::Information, IDI_INFORMATION}};
  for (const auto& [kind, icon] : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    BoundReaderLibrary reader;
    KeptJournal journal;
    CardDesk desk{reader, journal, {}, {}};
    OperatorWindow window(desk, [] { return std::filesystem::path(); });
    ShowWindow(window.handle(), SW_SHOWNORMAL);
    seenBox = {};
    boxOwner = window.handle();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtTheBoxAndCloseIt);

    window.ShowMessage({kind, "The card was not written."});
    KillTimer(nullptr, timer);

    EXPECT_EQ(seenBox.content.title, "Tarnix V2");
    EXPECT_EQ(seenBox.content.text, "The card was not written.");
    EXPECT_EQ(seenBox.content.icon, LoadIconW(nullptr, icon));
    EXPECT_TRUE(seenBox.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(window.handle()));
  }
}

}  // namespace
}  // namespace tarnix
