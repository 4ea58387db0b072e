#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "bounded_wait.h"

namespace tarnix {

// The name of a copy of the card record, as a person reads it: what it is a
// copy of and when it was taken, the record's own name with the minute
// (LocalMinuteText), "card-record (2026-12-13 11.20).csv"; from the second
// copy of one minute on, with its count, "card-record (2026-12-13 11.20 2).csv".
std::filesystem::path RecordCopyName(const std::filesystem::path& record, std::string_view minute, int count = 1);

// Whether name is one RecordCopyName gives for that record, whatever the
// minute and count: exactly so, nothing before, between or after.
bool IsRecordCopyName(const std::filesystem::path& record, const std::filesystem::path& name);

// A copy of the card record as it is now, for the operator to look at in a
// spreadsheet, which may hold it open as long as it likes while the desk
// goes on writing to the record: made in folder (the account's temporary
// one) under the first RecordCopyName not taken there, marked read-only,
// from the record read under its lock (CopyLocked). The copies an earlier
// run of the program left in folder are removed first; nothing else is, and
// never the record. Throws JournalError naming the record and why.
std::filesystem::path CopyRecordToLookAt(const std::filesystem::path& record, const std::filesystem::path& folder,
                                         std::chrono::system_clock::time_point now,
                                         const WhileWaiting& whileWaiting = {});

}  // namespace tarnix
