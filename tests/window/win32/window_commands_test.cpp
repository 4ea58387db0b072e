// Read and Write on the Win32 window, through its controls and the real
// binding: the cases of command_cases.h against the recording reader
// library, those of library_fault_cases.h against the faulty ones, a card
// written and read back on the simulated reader beside the program, and the
// message box an operator answers.

#include <algorithm>
#include <array>

#include "library_fault_cases.h"
#include "reader_folder.h"
#include "shown_window.h"

namespace tarnix {
namespace {

using namespace cases;

// The window on a recording reader library of its own.
struct RecordingWindow {
  RecordingReaderFolder folder;
  ShownWindow shown{folder.Location()};

  const RecordingLibraryView& reader() const { return folder.view(); }
};

std::vector<std::uint8_t> Buffer(const RecordedCall& call, int index) {
  return {call.buffers[index], call.buffers[index] + call.bufferSizes[index]};
}
std::vector<int> Arguments(const RecordedCall& call) {
  return {call.byteArguments, call.byteArguments + call.byteArgumentCount};
}
template <std::size_t size>
std::vector<std::uint8_t> Zeros() {
  return std::vector<std::uint8_t>(size, 0);
}

// Runs the test body once for each case of the table, named in its trace.
template <typename Cases, typename Body>
void ForEachCase(const Cases& cases, Body body) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body(c);
  }
}

TEST(WindowCommandsTest, ReadShowsTheCard) {
  ForEachCase(kReadCases, [](const ReadCase& c) {
    RecordingWindow window;
    window.shown.Click("optIDWG30");
    window.reader().LayCard(c.card);

    window.shown.Click("cmdIDRead");

    const auto calls = window.reader().Calls();
    ASSERT_EQ(window.reader().CallNames(), (std::vector<std::string>{"MF_Getsnr", "ControlBuzzer"}));
    EXPECT_EQ(Arguments(calls[0]), (std::vector<int>{0, 0}));
    EXPECT_EQ(Buffer(calls[0], 0), Zeros<21>());
    EXPECT_EQ(Buffer(calls[0], 1), Zeros<257>());
    EXPECT_EQ(Arguments(calls[1]), (std::vector<int>{1, 1}));
    EXPECT_EQ(calls[1].bufferAddresses[0], calls[0].bufferAddresses[1]);  // the identity body buffer
    EXPECT_TRUE(std::equal(c.card.begin() + 1, c.card.end(), calls[1].buffers[0]));
    EXPECT_TRUE(window.shown.IsChecked(c.option));
    EXPECT_EQ(window.shown.Texts(), Over(kInitialTexts, c.shown));
    EXPECT_TRUE(window.shown.messages.empty());
  });
}

TEST(WindowCommandsTest, ReadWithoutAFormatShowsZeros) {
  ForEachCase(kReadWithoutFormatCases, [](const ReadWithoutFormatCase& c) {
    RecordingWindow window;
    window.shown.Click("optIDWG33");
    window.shown.Type("txtIDWG33", "777");
    window.reader().LayCard(c.card);
    window.reader().SetStatuses(c.status, 0, 0);

    window.shown.Click("cmdIDRead");

    EXPECT_EQ(window.shown.Texts(), kZeroTexts);
    EXPECT_TRUE(window.shown.IsChecked("optIDWG33"));
    EXPECT_EQ(window.reader().Calls().size(), c.beeps ? 2U : 1U);
    EXPECT_TRUE(window.shown.messages.empty());
  });
}

TEST(WindowCommandsTest, SecondReadLeavesTheFirstCardsEntries) {
  RecordingWindow window;
  window.reader().LayCard({0x10, 0x00, 0x00, 0x30, 0x39});
  window.shown.Click("cmdIDRead");
  window.reader().LayCard({0x90, 0x00, 0x00, 0x00, 0x07});
  window.shown.Click("cmdIDRead");

  EXPECT_TRUE(window.shown.IsChecked("optIDWG35"));
  EXPECT_FALSE(window.shown.IsChecked("optIDWG27"));
  EXPECT_EQ(window.shown.Texts(), Over(kInitialTexts, {{"txtIDWG27", "12345"}, {"txtIDWG35", "7"}}));
}

TEST(WindowCommandsTest, WriteSendsTheBlock) {
  ForEachCase(kWriteCases, [](const WriteCase& c) {
    RecordingWindow window;
    window.reader().SetStatuses(0, 0, c.beepStatus);
    window.shown.Click(c.option);
    window.shown.Type(c.typed);
    if (c.lock) window.shown.Click("chkIDLOCK");
    if (c.add1) window.shown.Click("chkIDADD1");

    window.shown.Click("cmdIDWrite");

    const auto calls = window.reader().Calls();
    ASSERT_EQ(window.reader().CallNames(), (std::vector<std::string>{"MF_Write", "ControlBuzzer"}));
    EXPECT_EQ(Arguments(calls[0]), (std::vector<int>{0, 1, 1}));
    std::vector<std::uint8_t> block(c.block.begin(), c.block.end());
    block.resize(21);
    EXPECT_EQ(Buffer(calls[0], 0), block);
    EXPECT_EQ(Buffer(calls[0], 1), Zeros<257>());
    EXPECT_EQ(Arguments(calls[1]), (std::vector<int>{1, 1}));
    EXPECT_EQ(calls[1].bufferAddresses[0], calls[0].bufferAddresses[1]);  // the scratch buffer
    EXPECT_EQ(window.shown.Texts(), Over(Over(kInitialTexts, c.typed), c.after));
    EXPECT_TRUE(window.shown.messages.empty());
  });
}

TEST(WindowCommandsTest, WriteChoosesTheFormat) {
  ForEachCase(kFormatChoiceCases, [](const FormatChoiceCase& c) {
    RecordingWindow window;
    // Set directly, as only a program could: no option, or several.
    for (const PlacedControl& placed : ControlLayout()) {
      if (placed.kind != ControlKind::Option) continue;
      const bool selected = std::find(c.selected.begin(), c.selected.end(), placed.name) != c.selected.end();
      SendMessageW(window.shown.Find(std::string(placed.name)), BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED,
                   0);
    }

    window.shown.Click("cmdIDWrite");

    ASSERT_FALSE(window.reader().Calls().empty());
    EXPECT_EQ(window.reader().Calls()[0].buffers[0][1], c.formatByte);
  });
}

TEST(WindowCommandsTest, WriteRefusesANumberThatDoesNotFit) {
  ForEachCase(kRangeCases, [](const RangeCase& c) {
    RecordingWindow window;
    window.shown.Click(c.option);
    window.shown.Type(c.typed);
    window.shown.Click("chkIDLOCK");
    window.shown.Click("chkIDADD1");
    const WindowState before = window.shown.State();
    SetFocus(window.shown.Find("cmdIDWrite"));

    window.shown.Click("cmdIDWrite");

    EXPECT_TRUE(window.reader().Calls().empty());
    EXPECT_EQ(window.shown.State(), before);
    ASSERT_EQ(window.shown.messages.size(), 1U);
    EXPECT_EQ(window.shown.messages[0], (OperatorMessage{MessageKind::Warning, c.message}));
    // Back to the entry at fault, its text selected for the correction.
    EXPECT_EQ(window.shown.Focused(), c.faultyEntry);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window.shown.Find(c.faultyEntry), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0U);
    EXPECT_EQ(end, Utf8ToWide(window.shown.Text(c.faultyEntry)).size());
  });
}

TEST(WindowCommandsTest, FailedWriteIsReportedNotBeeped) {
  for (const int status : kFailedWriteStatuses) {
    SCOPED_TRACE(status);
    RecordingWindow window;
    window.reader().SetStatuses(0, status, 0);
    window.shown.Click("chkIDADD1");

    window.shown.Click("cmdIDWrite");

    EXPECT_EQ(window.reader().CallNames(), std::vector<std::string>{"MF_Write"});
    EXPECT_EQ(window.shown.Texts(), kInitialTexts);
    ASSERT_EQ(window.shown.messages.size(), 1U);
    EXPECT_EQ(window.shown.messages[0], CardNotWritten(static_cast<std::int16_t>(status)));
  }
}

TEST(WindowCommandsTest, ReaderFaultEndsTheCommand) {
  ForEachCase(kReaderFaultCases, [](const ReaderFaultCase& c) {
    RecordingWindow window;
    window.shown.Click("chkIDADD1");
    window.reader().LayCard({0x00, 0x00, 0x05, 0x01, 0x02});
    window.reader().SetStatuses(c.getsnrStatus, c.writeStatus, c.beepStatus);

    window.shown.Click(c.button);

    EXPECT_EQ(window.reader().CallNames(), c.calls);
    EXPECT_EQ(window.shown.Texts(), c.after);
    ASSERT_EQ(window.shown.messages.size(), 1U);
    EXPECT_EQ(window.shown.messages[0], (OperatorMessage{MessageKind::Error, c.message}));

    // The program goes on, and the next command works.
    window.reader().SetStatuses(0, 0, 0);
    window.shown.Click(c.button);
    EXPECT_EQ(window.reader().Calls().size(), c.calls.size() + 2);
    EXPECT_EQ(window.shown.messages.size(), 1U);
  });
}

TEST(WindowCommandsTest, MissingLibraryIsNamedAndFoundOnceItIsThere) {
  for (const std::string button : {"cmdIDRead", "cmdIDWrite"}) {
    SCOPED_TRACE(button);
    RecordingReaderFolder folder(false);
    ShownWindow shown(folder.Location());
    const WindowState before = shown.State();

    shown.Click(button);

    EXPECT_EQ(shown.State(), before);
    ASSERT_EQ(shown.messages.size(), 1U);
    EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
    const std::string& message = shown.messages[0].text;
    EXPECT_TRUE(message.starts_with("The reader cannot be used. The reader library " +
                                    folder.Path().filename().string() + " could not be loaded."))
        << message;
    EXPECT_NE(message.find(folder.Path().string()), std::string::npos) << message;

    folder.Put();
    shown.Click(button);
    EXPECT_EQ(folder.view().Calls().size(), 2U);
    EXPECT_EQ(shown.messages.size(), 1U);
  }
}

TEST(WindowCommandsTest, ReadThenWriteCopiesTheCard) {
  for (const auto& [name, card] : kCopiedCards) {
    SCOPED_TRACE(name);
    RecordingWindow window;
    window.reader().LayCard(card);
    window.shown.Click("cmdIDRead");
    window.reader().LayCard({});  // the next, blank card

    window.shown.Click("cmdIDWrite");

    ASSERT_EQ(window.reader().Calls().size(), 4U);
    const RecordedCall write = window.reader().Calls()[2];
    EXPECT_EQ(write.buffers[0][0], 0x04);
    EXPECT_TRUE(std::equal(card.begin(), card.end(), write.buffers[0] + 1));
  }
}

using FaultyReaderWindow = WindowOnReaderFolder<ShownWindow>;

TEST(ReaderFaultsTest, ReadShowsOnlyWhatTheCardsBytesSay) {
  FaultyReaderWindow reader(kScribbling);
  SetUpAsAnOperator(reader.shown);
  const WindowState before = reader.shown.State();

  reader.shown.Click("cmdIDRead");

  EXPECT_EQ(reader.shown.State(), With(before, kFirstCardShown, kFirstCardOption));
  EXPECT_TRUE(reader.shown.messages.empty());
}

TEST(ReaderFaultsTest, WriteMovesOnFromTheTypedNumber) {
  ForEachCase(kWriteOnScribblerCases, [](const WriteOnScribblerCase& c) {
    FaultyReaderWindow reader(kScribbling);
    reader.shown.Click(c.option);
    reader.shown.Type(c.typed);
    reader.shown.Click("chkIDADD1");
    const WindowState typed = reader.shown.State();

    reader.shown.Click("cmdIDWrite");
    EXPECT_EQ(reader.shown.State(), With(typed, c.next));

    reader.shown.Click("cmdIDRead");
    EXPECT_EQ(reader.shown.State(), typed);
    EXPECT_TRUE(reader.shown.messages.empty());
  });
}

TEST(ReaderFaultsTest, FaultEndsTheCommandWithAMessage) {
  ForEachCase(LibraryFaultCases(), [](const LibraryFaultCase& c) {
    FaultyReaderWindow reader(c.library);
    auto& shown = reader.shown;
    SetUpAsAnOperator(shown);
    const WindowState before = shown.State();

    shown.Click(c.button);

    const WindowState after = shown.State();
    switch (c.outcome) {
      case Outcome::CardShown:
        EXPECT_TRUE(shown.messages.empty());
        EXPECT_EQ(after, With(before, kFirstCardShown, kFirstCardOption));
        break;
      case Outcome::FailedRead:
        EXPECT_TRUE(shown.messages.empty());
        EXPECT_EQ(after, (WindowState{kZeroTexts, before.checked}));
        break;
      case Outcome::Warning:
      case Outcome::Error: {
        ASSERT_EQ(shown.messages.size(), 1U);
        EXPECT_EQ(shown.messages[0].kind, c.outcome == Outcome::Warning ? MessageKind::Warning : MessageKind::Error);
        for (std::string part : c.saying) {
          if (const auto at = part.find("{path}"); at != std::string::npos) {
            part.replace(at, 6, reader.folder.Path().string());
          }
          EXPECT_NE(shown.messages[0].text.find(part), std::string::npos) << shown.messages[0].text;
        }
        EXPECT_EQ(after, before);
        break;
      }
    }

    if (c.replaced) reader.Put(kScribbling);
    const std::size_t messages = shown.messages.size();
    shown.Click(c.button);
    const bool read = std::string(c.button) == "cmdIDRead";
    EXPECT_EQ(shown.State(), read ? With(after, kFirstCardShown, kFirstCardOption) : With(after, kSetUpWritten));
    EXPECT_EQ(shown.messages.size(), messages);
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
  std::string title;
  std::string text;
  HICON icon = nullptr;
  bool ownerDisabled = false;
};
SeenBox seenBox;
HWND boxOwner = nullptr;

BOOL CALLBACK FindBox(HWND candidate, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(candidate, className, 16);
  if (std::wstring(className) == L"#32770") *reinterpret_cast<HWND*>(found) = candidate;
  return TRUE;
}

BOOL CALLBACK FindIconAndText(HWND child, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (_wcsicmp(className, L"Static") != 0) return TRUE;
  if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    seenBox.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  } else if (GetWindowTextLengthW(child) > 0) {
    seenBox.text = WindowText(child);
  }
  return TRUE;
}

// Looks at the box, then closes it as an operator would.
void CALLBACK LookAtTheBoxAndCloseIt(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  seenBox.title = WindowText(box);
  EnumChildWindows(box, FindIconAndText, 0);
  seenBox.ownerDisabled = !IsWindowEnabled(boxOwner);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Without a sink the message is a modal message box over the window, titled
// as the window, with the icon of its kind; ShowMessage returns once the
// operator has closed it.
TEST(MessageBoxTest, MessageIsAModalBoxTitledAsTheWindowWithTheIconOfItsKind) {
  const std::pair<MessageKind, const wchar_t*> kinds[] = {{MessageKind::Warning, IDI_WARNING},
                                                          {MessageKind::Error, IDI_ERROR}};
  for (const auto& [kind, icon] : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    BoundReaderLibrary reader;
    OperatorWindow window(reader);
    ShowWindow(window.handle(), SW_SHOWNORMAL);
    seenBox = {};
    boxOwner = window.handle();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtTheBoxAndCloseIt);

    window.ShowMessage({kind, "The card was not written."});
    KillTimer(nullptr, timer);

    EXPECT_EQ(seenBox.title, "Tarnix V2");
    EXPECT_EQ(seenBox.text, "The card was not written.");
    EXPECT_EQ(seenBox.icon, LoadIconW(nullptr, icon));
    EXPECT_TRUE(seenBox.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(window.handle()));
  }
}

}  // namespace
}  // namespace tarnix
