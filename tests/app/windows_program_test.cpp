// The Windows program operated from outside, as an operator would: started
// as its own process, its controls clicked and typed into through window
// messages, its message boxes read and closed, the simulated reader's beeps
// heard on its standard error.
//
// The program is tarnix.exe beside this test, copied with the simulated
// reader into a folder of its own; or the one TARNIX_PROGRAM names (an
// installed one), with the simulated reader copied beside it.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desk.h"
#include "message_box_reading.h"
#include "operator_window.h"
#include "path_text.h"
#include "reader_library_location.h"
#include "record_files.h"
#include "recording_reader_library.h"
#include "scratch_folder.h"
#include "unicode_text.h"

namespace tarnix {
namespace {

using namespace std::chrono_literals;

// Waits for what the program does in its own time.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 300; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// The program, started from a folder that is not its own, driven from here.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& program, const std::filesystem::path& startFolder,
                 const std::vector<std::filesystem::path>& arguments = {}) {
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE write = nullptr;
    if (!CreatePipe(&errorRead_, &write, &inherited, 0)) throw std::runtime_error("no pipe");
    SetHandleInformation(errorRead_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = write;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    for (const std::filesystem::path& argument : arguments) commandLine += L" \"" + argument.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        startFolder.c_str(), &startup, &process_)) {
      throw std::runtime_error("the program did not start");
    }
    CloseHandle(write);
    Eventually([this] { return (window_ = FindProgramWindow()) != nullptr; });
  }
  ~RunningProgram() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    CloseHandle(errorRead_);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  HWND window() const { return window_; }
  HWND Control(const char* name) const { return GetDlgItem(window_, ControlId(name)); }

  // A press of the mouse on the control; it returns once the press has been
  // handled, its command ended, as the operator waits for the window to
  // respond again: a press while a command runs is dropped.
  void Click(const char* name) {
    SendMessageTimeoutW(Control(name), BM_CLICK, 0, 0, SMTO_NORMAL, 30000, nullptr);
  }

  // A press whose command tells the operator something: the message box's
  // title and text, read and closed while the press waits; it returns once
  // the command has ended.
  std::pair<std::string, std::string> ClickAndAnswerBox(const char* name) {
    std::thread press([this, name] { Click(name); });
    const auto answer = AnswerBox();
    press.join();
    return answer;
  }

  // A press of the mouse on the control, not waited for: its command may
  // still be running when this returns.
  void Press(const char* name) { PostMessageW(Control(name), BM_CLICK, 0, 0); }

  // Ends the program at once, as the system ends it: nothing of its own runs
  // any more.
  void Terminate() {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
  }

  void Type(const char* entry, const std::string& text) {
    SendMessageW(Control(entry), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
  }

  std::string Text(const char* entry) const {
    wchar_t text[256] = {};
    SendMessageW(Control(entry), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return Utf8FromWide(text);
  }

  bool IsChecked(const char* name) const { return SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // The message box standing over the window: its title and text, and closed
  // with its button, as the operator reads and closes it.
  std::pair<std::string, std::string> AnswerBox() {
    HWND box = nullptr;
    Eventually([&] { return (box = OpenMessageBox(process_.dwThreadId)) != nullptr; });
    if (box == nullptr) return {};
    const MessageBoxContent content = ReadMessageBox(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return {content.title, content.text};
  }

  // The name's control has the program's focus.
  bool HasFocus(const char* name) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(process_.dwThreadId, &info) && info.hwndFocus == Control(name);
  }

  // The beeps since last asked: the simulated reader rings the terminal bell
  // on the program's standard error.
  int Beeps() {
    int beeps = 0;
    DWORD waiting = 0;
    while (PeekNamedPipe(errorRead_, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
      char buffer[64];
      DWORD read = 0;
      if (!ReadFile(errorRead_, buffer, sizeof buffer, &read, nullptr)) break;
      for (DWORD i = 0; i < read; ++i) beeps += buffer[i] == '\a';
    }
    return beeps;
  }

  // Closes the window as the operator does; the program's exit code.
  DWORD Close() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  HWND FindProgramWindow() const { return VisibleThreadWindow(process_.dwThreadId, L"TarnixOperatorWindow"); }

  PROCESS_INFORMATION process_{};
  HANDLE errorRead_ = nullptr;
  HWND window_ = nullptr;
};

class WindowsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built = ProgramFolder();
    if (const char* installed = std::getenv("TARNIX_PROGRAM")) {
      program = installed;
    } else {
      program = programFolder.path() / "tarnix.exe";
      std::filesystem::copy_file(built / "tarnix.exe", program);
    }
    simulatedReader = built / "MF1.dll";
    startFolder = startScratch.path();
  }

  ScratchFolder programFolder{"program"};
  ScratchFolder startScratch{"start"};
  std::filesystem::path program;
  std::filesystem::path simulatedReader;
  std::filesystem::path startFolder;
};

// A run of cards on the simulated reader, as the operator's guide tells it:
// read a blank card, issue three cards with ADD 1, read the last back, a
// number out of range, a locked card. Where no reader library lies beside
// the program, one lying in the folder it was started from is not taken; the
// message names the places looked, and the next press finds the library put
// beside the program meanwhile.
TEST_F(WindowsProgramTest, OperatorIssuesARunOfCards) {
  std::filesystem::remove(program.parent_path() / "MF1.dll");
  std::filesystem::copy_file(ProgramFolder() / RECORDING_READER_LIBRARY, startFolder / "MF1.dll");
  RunningProgram tarnix(program, startFolder);
  ASSERT_NE(tarnix.window(), nullptr) << "no window of the program";

  const auto [title, missing] = tarnix.ClickAndAnswerBox("cmdIDRead");
  EXPECT_EQ(title, "Tarnix V2");
  EXPECT_NE(missing.find("could not be loaded"), std::string::npos) << missing;
  EXPECT_NE(missing.find((program.parent_path() / "MF1.dll").string()), std::string::npos) << missing;
  EXPECT_EQ(missing.find(startFolder.string()), std::string::npos) << missing;

  std::filesystem::copy_file(simulatedReader, program.parent_path() / "MF1.dll");
  tarnix.Click("cmdIDRead");
  EXPECT_TRUE(tarnix.IsChecked("optIDWG26"));
  EXPECT_EQ(tarnix.Text("txtIDB2"), "000");
  EXPECT_EQ(tarnix.Text("txtIDB1B0"), "00000");
  EXPECT_EQ(tarnix.Beeps(), 1);

  tarnix.Click("optIDWG37");
  tarnix.Type("txtIDWG371", "00123");
  tarnix.Type("txtIDWG372", "000456");
  tarnix.Click("chkIDADD1");
  for (const char* next : {"000457", "000458", "000459"}) {
    tarnix.Click("cmdIDWrite");
    EXPECT_EQ(tarnix.Text("txtIDWG372"), next);
  }
  EXPECT_EQ(tarnix.Beeps(), 3);

  tarnix.Click("optIDWG26");
  tarnix.Click("cmdIDRead");
  EXPECT_TRUE(tarnix.IsChecked("optIDWG37"));
  EXPECT_EQ(tarnix.Text("txtIDWG371"), "00123");
  EXPECT_EQ(tarnix.Text("txtIDWG372"), "000458");

  tarnix.Click("optIDWG26");
  tarnix.Type("txtIDB2", "300");
  EXPECT_EQ(tarnix.ClickAndAnswerBox("cmdIDWrite").second,
            "The WG26 facility byte accepts only 0~255; the number entered is outside that range, so nothing was "
            "written.");
  EXPECT_TRUE(Eventually([&] { return tarnix.HasFocus("txtIDB2"); }));
  EXPECT_EQ(tarnix.Beeps(), 1);  // the Read before it; none for the write refused

  tarnix.Type("txtIDB2", "5");
  tarnix.Click("chkIDLOCK");
  tarnix.Click("cmdIDWrite");
  EXPECT_EQ(tarnix.ClickAndAnswerBox("cmdIDWrite").second,
            "The card was not written: the reader answered with status 1. Check that a card that is not locked "
            "lies on the reader, then press Write again.");
  EXPECT_EQ(tarnix.Text("txtIDB1B0"), "00001");  // moved on from the blank card's 00000 once, not twice

  EXPECT_EQ(tarnix.Close(), 0U);
}

// A variable of this process's environment, which the programs it starts
// inherit, while this lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(WideFromUtf8(name)) {
    SetEnvironmentVariableW(name_.c_str(), WideFromUtf8(value).c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
};

// The window program ended from outside (TerminateProcess) while the reader
// writes its card: the card record holds the started row whole, and the
// program started again appends after it, each row on a line of its own.
TEST_F(WindowsProgramTest, EndedDuringAWriteLeavesItsStartedRowWhole) {
  std::filesystem::remove(program.parent_path() / "MF1.dll");
  std::filesystem::copy_file(ProgramFolder() / RECORDING_READER_LIBRARY, program.parent_path() / "MF1.dll");
  const std::filesystem::path record = startFolder / "card-record.csv";
  const std::filesystem::path calls = startFolder / "calls.txt";
  const ScopedVariable callsFile(kCallsFileVariable, PathText(calls));
  const Desk desk = ThisDesk();
  const std::string row = desk.computer + "," + desk.account + ",write,WG26,0,";
  std::string ended;
  {
    const ScopedVariable slowWrite(kWriteSecondsVariable, "120");
    RunningProgram tarnix(program, startFolder, {"--record", record});
    ASSERT_NE(tarnix.window(), nullptr) << "no window of the program";
    tarnix.Press("cmdIDWrite");
    ASSERT_TRUE(Eventually([&] { return FileBytes(calls).starts_with("MF_Write "); })) << FileBytes(calls);
    tarnix.Terminate();
    ended = FileBytes(record);
    EXPECT_TRUE(ended.ends_with("\r\n")) << ended;
    EXPECT_EQ(RowsAfterTheirTime(ended), std::vector<std::string>{row + "1,no,started,"});
  }

  RunningProgram tarnix(program, startFolder, {"--record", record});
  ASSERT_NE(tarnix.window(), nullptr) << "no window of the program";
  tarnix.Type("txtIDB1B0", "2");
  tarnix.Click("cmdIDWrite");
  EXPECT_EQ(tarnix.Close(), 0U);
  const std::string after = FileBytes(record);
  EXPECT_TRUE(after.starts_with(ended));
  EXPECT_EQ(RowsAfterTheirTime(after),
            (std::vector<std::string>{row + "1,no,started,", row + "2,no,started,", row + "2,no,written,"}));
}

// The tests run once for each Windows version the program is held to (see
// tests/wine/prefix.sh): Windows reports the one they run for.
TEST(WindowsVersionTest, WindowsIsTheVersionTheTestsRunFor) {
  const char* version = std::getenv("TARNIX_WINDOWS_VERSION");
  const std::string expected = version != nullptr ? version : "win10";
  const struct {
    const char* name;
    ULONG major;
    ULONG minor;
  } versions[] = {{"win7", 6, 1}, {"win10", 10, 0}};
  // The kernel's own report, which no manifest or compatibility mode bends.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(rtlGetVersion, nullptr);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_EQ(rtlGetVersion(&info), 0);
  for (const auto& known : versions) {
    if (expected != known.name) continue;
    EXPECT_EQ(info.dwMajorVersion, known.major);
    EXPECT_EQ(info.dwMinorVersion, known.minor);
    return;
  }
  FAIL() << "no version known for " << expected;
}

}  // namespace
}  // namespace tarnix
