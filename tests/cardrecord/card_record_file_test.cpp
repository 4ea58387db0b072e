/*
 * Tests appending card events to the CSV card record. The file, its folders and its header appear
 * at the first append, and a row left cut off is closed before the next one. A failure to write is
 * reported by place and reason and leaves the file as it was, and appends from threads or separate
 * processes do not interleave. Expected bytes come from the same row and time helpers, so the
 * tests check framing and file handling, not cell formatting. Writes that need another account or
 * process run in a forked child or in copies of this program started through RunParts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "card_record_file.h"
#include "child_programs.h"
#include "durable_append.h"
#include "local_time.h"
#include "path_text.h"
#include "record_files.h"
#include "record_row.h"
#include "scratch_folder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarnix {
namespace {

// The row exactly as an append writes it, with the event's time written as local time.
std::string RowOf(const CardEvent& event) { return RecordRow(event, LocalTimeText(event.time)); }

// A fresh record's full contents: byte-order mark, header, then the rows in order.
std::string NewRecord(std::initializer_list<CardEvent> events) {
  std::string bytes = std::string(kByteOrderMark) + RecordHeader();
  for (const CardEvent& event : events) bytes += RowOf(event);
  return bytes;
}

TEST(CardRecordFileTest, FileIsMadeWithItsFoldersHeaderAndRowsAtTheFirstAppend) {
  const ScratchFolder scratch("record");
  const std::filesystem::path path = scratch.path() / "data" / "tarnix" / "card-record.csv";
  CardRecordFile record(path);
  // Constructing the record touches nothing on disk; the folders appear only when a row is
  // appended.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "data")) << "made before any card";

  const CardEvent started = WriteEvent(CardOutcome::Started);
  const CardEvent written = WriteEvent(CardOutcome::Written);
  record.Append(started);
  record.Append(written);
  EXPECT_EQ(FileBytes(path), NewRecord({started, written}));

  // Another program, later, appends after what is there.
  const CardEvent next = WriteEvent(CardOutcome::Started, 259);
  // A second object on the same path finds the header already there and adds only its row.
  CardRecordFile(path).Append(next);
  EXPECT_EQ(FileBytes(path), NewRecord({started, written, next}));
}

TEST(CardRecordFileTest, RowCutOffIsLeftAsItIsAndTheNextRowStartsOnItsOwnLine) {
  const std::string whole = NewRecord({WriteEvent(CardOutcome::Started)});
  // Three ways a row can be cut off: in the middle of a field, inside an open quoted cell that
  // needs its closing quote, and after a lone carriage return that needs only the line feed.
  const struct {
    std::string cutRow;
    std::string end;
  } cases[] = {
      {"2026-12-12T23:44:22+01:00,DESK-07,oper", "\r\n"},
      {"2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"written, be", "\"\r\n"},
      {"2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,written,\r", "\n"},
  };
  for (const auto& [cutRow, end] : cases) {
    const ScratchFolder scratch("record");
    const std::filesystem::path path = scratch.path() / "card-record.csv";
    WriteFileBytes(path, whole + cutRow);
    const CardEvent next = WriteEvent(CardOutcome::Written);
    CardRecordFile(path).Append(next);
    // The cut bytes stay as they were; only the missing ending is added before the new row.
    EXPECT_EQ(FileBytes(path), whole + cutRow + end + RowOf(next)) << cutRow;
  }
}

struct Failure {
  std::string where;
  std::string why;
};

// Null when the append succeeds; otherwise the path and reason from the JournalError, which must
// name the card record as its place.
std::optional<Failure> AppendFails(const std::filesystem::path& path) {
  try {
    CardRecordFile(path).Append(WriteEvent(CardOutcome::Started));
  } catch (const JournalError& error) {
    EXPECT_EQ(error.place(), JournalError::Place::CardRecord);
    return Failure{error.where(), error.why()};
  }
  return std::nullopt;
}

#if !defined(_WIN32)
// As an account without root's right to write any file, in a process of its
// own: root is let write a read-only file.
std::optional<Failure> AppendFailsForOrdinaryAccount(const std::filesystem::path& path) {
  // When not running as root, the permission checks already apply, so the append runs in this
  // process.
  if (geteuid() != 0) return AppendFails(path);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return Failure{"", "no pipe"};
  const pid_t child = fork();
  // The child drops the group before the user, since once the user is dropped it may no longer
  // change group; exit code 2 reports that the drop failed.
  if (child == 0) {
    close(pipeEnds[0]);
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    const std::optional<Failure> failure = AppendFails(path);
    const std::string report = failure ? failure->where + '\n' + failure->why : std::string();
    // The report is the path, a line feed, then the reason, or nothing if the append succeeded.
    // _exit skips the forked copy's exit handlers and buffered output, and code 3 marks a short
    // write.
    _exit(write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  // The parent closes its write end so the read loop sees end of file once the child exits.
  close(pipeEnds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t read = 0; (read = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, read);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A non-zero exit or a signal becomes a failure with an empty path, which then fails the
  // caller's path check.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Failure{"", "the child failed"};
  if (report.empty()) return std::nullopt;
  const std::size_t split = report.find('\n');
  return Failure{report.substr(0, split), report.substr(split + 1)};
}
#else
// Without fork, the append runs in this process as it is.
std::optional<Failure> AppendFailsForOrdinaryAccount(const std::filesystem::path& path) { return AppendFails(path); }
#endif

// No write permission for anyone (Linux), the read-only attribute (Windows).
constexpr auto kWritable = std::filesystem::perms::owner_write;
// Leaves only read permission for owner, group and others, removing every write bit.
void MakeReadOnly(const std::filesystem::path& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

// Two rows the failure cases start from, so each case can check that a failed append left them
// untouched.
const std::string kEarlier = NewRecord({WriteEvent(CardOutcome::Started), WriteEvent(CardOutcome::Written)});

TEST(CardRecordFileTest, RecordThatCannotBeWrittenIsNamedWithWhyAndKeepsWhatItHeld) {
  const ScratchFolder scratch("unwritable");
  const std::filesystem::path file = scratch.path() / "card-record.csv";
  const struct {
    const char* what;
    std::filesystem::path path;
    std::function<void()> prepare;
    std::string why;
  } cases[] = {
#if !defined(_WIN32)
      {"/dev/full", "/dev/full", [] {}, "the disk is full"},
#endif
      {"read-only", file, [&file] {
         WriteFileBytes(file, kEarlier);
         MakeReadOnly(file);
       },
       "the file is marked read-only"},
      {"folder in its place", file, [&file] { std::filesystem::create_directory(file); },
       "there is a folder of that name in its place"},
      {"file in its path", scratch.path() / "tarnix" / "card-record.csv",
       [&scratch] { WriteFileBytes(scratch.path() / "tarnix", kEarlier); },
       "one of the folders on its path is a file"},
  };
  // Each case starts clean: the file and the tarnix entry are removed, whatever kind they are,
  // before the case prepares its own state.
  for (const auto& [what, path, prepare, why] : cases) {
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(scratch.path() / "tarnix");
    prepare();
    // Only a regular file has contents to compare; a folder or a missing file is checked by the
    // reason alone.
    const std::string before = std::filesystem::is_regular_file(path) ? FileBytes(path) : "";
    const std::optional<Failure> failure = AppendFailsForOrdinaryAccount(path);
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->where, PathText(path)) << what;
    EXPECT_EQ(failure->why, why) << what;
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(FileBytes(path), before) << what;
    }
    std::error_code ignored;
    // Adds owner write back, ignoring errors when the path is a folder or gone, so the next case
    // and the scratch folder's removal can delete it; Windows does not delete a read-only file.
    std::filesystem::permissions(file, kWritable, std::filesystem::perm_options::add, ignored);
  }
}

#if defined(_WIN32)
// As a spreadsheet holds a file it has open.
TEST(CardRecordFileTest, RecordHeldOpenByAnotherProgramIsNamedAndKeepsWhatItHeld) {
  const ScratchFolder scratch("held");
  const std::filesystem::path path = scratch.path() / "card-record.csv";
  WriteFileBytes(path, kEarlier);
  // Opened with only FILE_SHARE_READ, so any other open for writing fails with a sharing violation
  // while this handle lives.
  const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::optional<Failure> failure = AppendFails(path);
  // The handle is closed before any assertion, so a failed check does not leave the file held
  // open.
  CloseHandle(held);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where, PathText(path));
  EXPECT_EQ(failure->why,
            "another program has it open and lets no other write to it; close it there (a spreadsheet, perhaps)");
  EXPECT_EQ(FileBytes(path), kEarlier);
}
#else
// A write that stops part of the way, as where the disk fills during it: the
// part written is taken back, and nothing looks like a whole row.
TEST(CardRecordFileTest, RowWrittenOnlyInPartIsTakenBack) {
  const ScratchFolder scratch("part");
  const std::filesystem::path path = scratch.path() / "card-record.csv";
  WriteFileBytes(path, kEarlier);
  // With SIGXFSZ ignored, passing the size limit makes the write fail with an error instead of
  // ending the process.
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit limit = oldLimit;
  // Leaves room for only 20 bytes past the existing rows, less than a row needs, so the append
  // stops part of the way through.
  limit.rlim_cur = kEarlier.size() + 20;
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::optional<Failure> failure = AppendFails(path);
  // The limit and the handler are restored before any assertion, so a failure cannot leave them in
  // place for later tests.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where, PathText(path));
  EXPECT_EQ(failure->why, "File too large (error 27)");
  // The partly written bytes were removed, leaving exactly the earlier rows.
  EXPECT_EQ(FileBytes(path), kEarlier);
}
#endif

// An append under way holds the record: another waits for it to end, even
// in the same program, and then finds the header made.
TEST(CardRecordFileTest, AppendWaitsForTheOneUnderWay) {
  const ScratchFolder scratch("lock");
  const std::filesystem::path path = scratch.path() / "card-record.csv";
  std::promise<void> inside;
  std::promise<void> release;
  // The first writer holds the record inside the callback until it is released; its bytes are only
  // returned afterwards, so no header exists yet.
  std::thread first([&] {
    AppendDurably(path, 0, [&](const FileEnd&) {
      inside.set_value();
      release.get_future().wait();
      return std::string(kByteOrderMark) + RecordHeader() + "first\r\n";
    });
  });
  inside.get_future().wait();
  const CardEvent started = WriteEvent(CardOutcome::Started);
  std::future<void> second = std::async(std::launch::async, [&] { CardRecordFile(path).Append(started); });
  // Still blocked after 300 ms shows the second append is waiting, not failed or done.
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  release.set_value();
  first.join();
  second.get();
  // The second append wrote no header of its own, since it found the first one's.
  EXPECT_EQ(FileBytes(path), std::string(kByteOrderMark) + RecordHeader() + "first\r\n" + RowOf(started));
}

// Two programs at once, as two windows or two desks on a shared folder: each
// row whole, none lost, one header, each program's rows in its order.
TEST(CardRecordFileTest, TwoProgramsAppendingAtOnceKeepEveryRowWhole) {
  constexpr int kRowsEach = 1000;
  const ScratchFolder scratch("two-programs");
  const std::filesystem::path path = scratch.path() / "card-record.csv";
  const std::vector<std::string> computers = {"DESK-A", "DESK-B"};
  std::vector<std::vector<std::string>> parts;
  for (const std::string& computer : computers) {
    parts.push_back({kAppendRowsPart, path.string(), computer, std::to_string(kRowsEach)});
  }
  // Each part is a copy of this program appending kRowsEach rows under its computer name, and
  // every copy must exit 0.
  ASSERT_EQ(RunParts(parts), std::vector<int>(computers.size(), 0));

  std::istringstream lines(FileBytes(path));
  std::string line;
  std::getline(lines, line);
  // getline drops only the line feed, so adding it back rebuilds the line as written, carriage
  // return included.
  EXPECT_EQ(line + '\n', std::string(kByteOrderMark) + RecordHeader());
  std::vector<std::uint64_t> nextNumber(computers.size(), 0);
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    CardEvent event = WriteEvent(CardOutcome::Written);
    // A row is matched to a program by its computer name as a whole cell.
    const auto computer = std::ranges::find_if(computers, [&line](const std::string& name) {
      return line.find("," + name + ",") != std::string::npos;
    });
    ASSERT_NE(computer, computers.end()) << line;
    std::uint64_t& number = nextNumber[static_cast<std::size_t>(computer - computers.begin())];
    event.computer = *computer;
    // Each program numbers its rows from 0, so the expected number is the next one in that
    // program's sequence; a row out of order or damaged fails the exact match.
    event.card->number = number++;
    ASSERT_EQ(line + '\n', RowOf(event)) << "row " << rows;
  }
  EXPECT_EQ(rows, 2 * kRowsEach);
  // Every number from 0 to kRowsEach - 1 was seen for each program.
  EXPECT_EQ(nextNumber, std::vector<std::uint64_t>(computers.size(), kRowsEach));
}

}  // namespace
}  // namespace tarnix
