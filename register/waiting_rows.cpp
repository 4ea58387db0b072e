#include "waiting_rows.h"

#include <charconv>
#include <vector>

#include "durable_append.h"
#include "record_row.h"

namespace tarnix {

namespace {

// Enough to hold the longest row: a cut-off row is found within it.
constexpr std::size_t kCutOffRowLookBack = 4096;

// A row of the record's, without its row end, and the cells that follow it.
std::string WithClaimCells(std::string row, const std::string& attempt, const std::string& claimedAt) {
  row.resize(row.size() - kRowEnd.size());
  return row + "," + attempt + "," + claimedAt + std::string(kRowEnd);
}

std::optional<WaitingRow> WaitingRowOf(ReadRow row) {
  if (row.moreCells.size() != 2) return std::nullopt;
  WaitingRow waiting{std::move(row.time), std::move(row.event), std::nullopt, row.moreCells[1]};
  const std::string& attempt = row.moreCells[0];
  if (!attempt.empty()) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(attempt.data(), attempt.data() + attempt.size(), value);
    if (error != std::errc() || end != attempt.data() + attempt.size()) return std::nullopt;
    waiting.attempt = value;
  }
  return waiting;
}

}  // namespace

std::filesystem::path WaitingRowsPath(const std::filesystem::path& record) {
  std::filesystem::path file = record;
  return file.replace_filename(record.stem().native() + std::filesystem::path(".waiting-for-register.csv").native());
}

void KeepWaiting(const std::filesystem::path& file, const WaitingRow& row, const WhileWaiting& whileWaiting) {
  const std::string text = WithClaimCells(RecordRow(row.event, row.time),
                                          row.attempt ? std::to_string(*row.attempt) : std::string(), row.claimedAt);
  AppendDurably(
      file, kCutOffRowLookBack,
      [&text](const FileEnd& end) {
        if (end.size == 0)
          return std::string(kByteOrderMark) + WithClaimCells(RecordHeader(), "Claim", "Claimed at") + text;
        return RowEndAfterCutOff(end.tail) + text;
      },
      whileWaiting);
}

void SendWaiting(const std::filesystem::path& file, const std::function<void(const std::vector<WaitingRow>&)>& send,
                 const WhileWaiting& whileWaiting) {
  TakeWholeFile(
      file,
      [&send](std::string_view text) {
        std::vector<WaitingRow> rows;
        for (ReadRow& row : ReadRecordRows(text)) {
          // A row cut short by a power cut during its append was never told as
          // kept, and is left out.
          if (std::optional<WaitingRow> waiting = WaitingRowOf(std::move(row))) rows.push_back(std::move(*waiting));
        }
        if (!rows.empty()) send(rows);
        return true;
      },
      whileWaiting);
}

}  // namespace tarnix
