/*
 * Lets the test program start copies of itself that write to a card record in processes of their
 * own. RunParts launches one copy per argument list and collects the exit codes; a copy's main
 * uses NamesPart to recognise its part and RunPart to run it. AppendRows writes numbered rows for
 * the concurrency test, and WriteSample writes a record of awkward cells for another reader to
 * check. Exit code 0 is success, 1 a failed or malformed part, and 127 a copy that could not start
 * or did not exit normally.
 */
#include "child_programs.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "card_record_file.h"
#include "record_files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarnix {

namespace {

// Uses one record object for every row. Each row's card number is its index from 0, which the
// concurrency test relies on to check order. Any exception goes up to RunPart.
int AppendRows(const std::filesystem::path& path, const std::string& computer, int count) {
  CardRecordFile record(path);
  for (int row = 0; row < count; ++row) {
    CardEvent event = WriteEvent(CardOutcome::Written, static_cast<std::uint64_t>(row));
    event.computer = computer;
    record.Append(event);
  }
  return 0;
}

// The record tests/cardrecord/read_back_test.py reads with Python's csv
// module, where it expects these fields.
int WriteSample(const std::filesystem::path& path) {
  CardRecordFile record(path);
  // Builds each event with one fixed test time, so the sample's rows do not depend on when it
  // runs.
  const auto event = [](CardCommand command, std::string computer, std::string account,
                        std::optional<CardFields> card, std::optional<bool> lock, CardOutcome outcome,
                        std::optional<std::int32_t> status) {
    return CardEvent{RecordTestTime(), std::move(computer), std::move(account), command, card, lock, outcome, status};
  };
  // The account and computer cells start with =, +, @, - or a tab, or contain commas, quotes or
  // non-ASCII UTF-8 bytes, and some events leave facility, lock or status empty, to stress the CSV
  // writing.
  record.Append(event(CardCommand::Write, "DESK-07", "=cmd|' /C calc'!A0", CardFields{26, 5, 258}, false,
                      CardOutcome::Started, {}));
  record.Append(event(CardCommand::Write, "desk, 7", "J\xC3\xBCrgen M\xC3\xBCller", CardFields{37, 1000, 524287},
                      true, CardOutcome::Written, {}));
  record.Append(event(CardCommand::Write, "DESK-07", "say \"hi\"", CardFields{31, {}, 34359738367}, false,
                      CardOutcome::WrittenBeepFailed, 2));
  // A row cut off by a power cut inside a quoted cell.
  WriteFileBytes(path, FileBytes(path) + "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,259,no,\"written, be");
  record.Append(event(CardCommand::Write, "DESK-07", "-1", CardFields{26, 5, 259}, true, CardOutcome::Refused, -3));
  record.Append(event(CardCommand::Read, "DESK-07", "@admin", CardFields{26, 5, 258}, {}, CardOutcome::Read, {}));
  record.Append(event(CardCommand::Read, "DESK-07", "+op", {}, {}, CardOutcome::NoCard, 1));
  record.Append(event(CardCommand::Read, "DESK-07", "\top", CardFields{39, {}, 12345}, {}, CardOutcome::UnknownFormat,
                      {}));
  record.Append(event(CardCommand::Reissue, "DESK-07", "operator", CardFields{26, 5, 258}, false,
                      CardOutcome::AlreadyIssued, {}));
  return 0;
}

}  // namespace

#if defined(_WIN32)

std::vector<int> RunParts(const std::vector<std::vector<std::string>>& parts) {
  // Starts with MAX_PATH wide characters for the program path, then cuts back to the length the
  // call returns.
  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  std::vector<PROCESS_INFORMATION> processes;
  for (const std::vector<std::string>& part : parts) {
    std::wstring commandLine = L"\"" + program + L"\"";
    // Each argument is wrapped in quotes so a path with spaces stays one argument.
    for (const std::string& argument : part) commandLine += L" \"" + std::filesystem::path(argument).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      // A copy that failed to start keeps a null handle, so its code comes out as 127 in its place
      // in the list.
      process.hProcess = nullptr;
    }
    processes.push_back(process);
  }
  // Waits only after every copy has started, so all of them run at once.
  std::vector<int> codes;
  for (const PROCESS_INFORMATION& process : processes) {
    DWORD code = 127;
    if (process.hProcess != nullptr) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &code);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    codes.push_back(static_cast<int>(code));
  }
  return codes;
}

#else

std::vector<int> RunParts(const std::vector<std::vector<std::string>>& parts) {
  std::vector<pid_t> children;
  // The part is copied so its strings can give the mutable char pointers that posix_spawn's argv
  // takes.
  for (std::vector<std::string> part : parts) {
    // Linux's link to the running executable, so each copy is this same test program.
    std::string program = "/proc/self/exe";
    std::vector<char*> arguments = {program.data()};
    for (std::string& argument : part) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    pid_t child = -1;
    // A spawn failure leaves -1, which the wait loop reports as 127.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) child = -1;
    children.push_back(child);
  }
  std::vector<int> codes;
  for (const pid_t child : children) {
    int status = 0;
    // A copy ended by a signal, or a failed wait, also gives 127.
    codes.push_back(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                                            : 127);
  }
  return codes;
}

#endif

// True when argv[1] is one of the two part names; this must be checked first, because RunPart
// reads argv[1] without checking.
bool NamesPart(int argc, char** argv) {
  return argc >= 2 && (std::strcmp(argv[1], kAppendRowsPart) == 0 || std::strcmp(argv[1], kWriteSamplePart) == 0);
}

// Runs the part only with its exact argument count. A wrong count, an unknown part or a thrown
// exception (such as stoi on a bad count) returns 1, and an exception's message is printed to
// stderr first.
int RunPart(int argc, char** argv) {
  try {
    const std::string_view part = argv[1];
    if (part == kAppendRowsPart && argc == 5) return AppendRows(argv[2], argv[3], std::stoi(argv[4]));
    if (part == kWriteSamplePart && argc == 3) return WriteSample(argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
  }
  return 1;
}

}  // namespace tarnix
