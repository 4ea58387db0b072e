#include "record_copy.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "card_journal.h"
#include "card_record_file.h"
#include "durable_append.h"
#include "file_system.h"
#include "local_time.h"
#include "path_text.h"

namespace tarnix {

namespace {

// The form of the minute in a copy's name: a digit where this has 0.
constexpr std::string_view kMinuteForm = "0000-00-00 00.00";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasMinuteForm(std::string_view text) {
  if (text.size() != kMinuteForm.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (kMinuteForm[at] == '0' ? !IsDigit(text[at]) : text[at] != kMinuteForm[at]) return false;
  }
  return true;
}

// A count RecordCopyName writes: 2 and up, no leading zero.
bool IsCount(std::string_view text) {
  if (text.empty() || text.front() == '0' || text == "1") return false;
  return std::ranges::all_of(text, IsDigit);
}

// What RecordCopyName puts around the minute and count, in UTF-8.
struct CopyNameParts {
  std::string before;
  std::string after;
};

CopyNameParts PartsFor(const std::filesystem::path& record) {
  return {PathText(record.stem()) + " (", ")" + PathText(record.extension())};
}

// The copies this program has taken: each may still be opening in the
// program it went to (a spreadsheet takes seconds to start), so only the
// copies of earlier runs are removed.
std::mutex copiesTakenGuard;
std::set<std::filesystem::path> copiesTaken;

// The record's own name never has a copy's form: it is never removed.
void RemoveEarlierCopies(const std::filesystem::path& record, const std::filesystem::path& folder) {
  const std::lock_guard guard(copiesTakenGuard);
  for (const std::filesystem::path& name : OwnFilesIn(folder)) {
    if (IsRecordCopyName(record, name) && !copiesTaken.contains(folder / name)) RemoveFile(folder / name);
  }
}

void Taken(const std::filesystem::path& copy) {
  const std::lock_guard guard(copiesTakenGuard);
  copiesTaken.insert(copy);
}

}  // namespace

std::filesystem::path RecordCopyName(const std::filesystem::path& record, std::string_view minute, int count) {
  const CopyNameParts parts = PartsFor(record);
  std::string middle(minute);
  if (count > 1) middle += " " + std::to_string(count);
  return PathFromUtf8(parts.before + middle + parts.after);
}

bool IsRecordCopyName(const std::filesystem::path& record, const std::filesystem::path& name) {
  const CopyNameParts parts = PartsFor(record);
  const std::string text = PathText(name);
  if (text.size() < parts.before.size() + kMinuteForm.size() + parts.after.size() || !text.starts_with(parts.before) ||
      !text.ends_with(parts.after)) {
    return false;
  }
  const std::string_view middle =
      std::string_view(text).substr(parts.before.size(), text.size() - parts.before.size() - parts.after.size());
  if (!HasMinuteForm(middle.substr(0, kMinuteForm.size()))) return false;
  const std::string_view rest = middle.substr(kMinuteForm.size());
  return rest.empty() || (rest.front() == ' ' && IsCount(rest.substr(1)));
}

std::filesystem::path CopyRecordToLookAt(const std::filesystem::path& record, const std::filesystem::path& folder,
                                         std::chrono::system_clock::time_point now, const WhileWaiting& whileWaiting) {
  if (folder.empty()) {
    throw JournalError(JournalError::Place::CardRecord, PathText(record),
                       "the system names no folder for this account's temporary files, where its copy would go");
  }
  RemoveEarlierCopies(record, folder);
  const std::string minute = LocalMinuteText(now);
  std::filesystem::path copy = folder / RecordCopyName(record, minute);
  for (int count = 2; IsThere(copy); ++count) copy = folder / RecordCopyName(record, minute, count);
  try {
    CopyLocked(record, copy, whileWaiting);
  } catch (const FileAppendError& error) {
    // Reading the record, or writing its copy.
    const std::string why = RecordFaultWords(error);
    throw JournalError(JournalError::Place::CardRecord, PathText(record),
                       error.fault() == FileFault::HeldOpen
                           ? why
                           : "its copy to look at could not be made in " + PathText(folder) + ": " + why);
  }
  Taken(copy);
  return copy;
}

}  // namespace tarnix
