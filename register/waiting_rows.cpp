#include "waiting_rows.h"

#include <charconv>
#include <vector>

#include "durable_append.h"
#include "record_row.h"

namespace tarnix {

namespace {

// Enough to hold the longest row: a cut-off row is found within it.
constexpr std::size_t kCutOffRowLookBack = 4096;

constexpr std::string_view kWaitingSuffix = ".waiting-for-register.csv";

// A row of the record's, without its row end, and the cells that follow it.
std::string WithCells(std::string row, const std::vector<std::string>& cells) {
  row.resize(row.size() - kRowEnd.size());
  for (const std::string& cell : cells) row += "," + cell;
  return row + std::string(kRowEnd);
}

std::string WithClaimCells(std::string row, const std::string& attempt, const std::string& claimedAt) {
  return WithCells(std::move(row), {attempt, claimedAt});
}

// Appends the row's text, the file made with its header where missing.
void AppendRow(const std::filesystem::path& file, const std::string& header, const std::string& text,
               const WhileWaiting& whileWaiting) {
  AppendDurably(
      file, kCutOffRowLookBack,
      [&](const FileEnd& end) {
        if (end.size == 0) return std::string(kByteOrderMark) + header + text;
        return RowEndAfterCutOff(end.tail) + text;
      },
      whileWaiting);
}

std::string AttemptText(const WaitingRow& row) { return row.attempt ? std::to_string(*row.attempt) : std::string(); }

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
  return file.replace_filename(record.stem().native() + std::filesystem::path(kWaitingSuffix).native());
}

std::filesystem::path RefusedRowsPath(const std::filesystem::path& waiting) {
  // card-record.waiting-for-register.csv: its stem's stem is the record's.
  std::filesystem::path file = waiting;
  return file.replace_filename(waiting.stem().stem().native() +
                               std::filesystem::path(".refused-by-register.csv").native());
}

void KeepWaiting(const std::filesystem::path& file, const WaitingRow& row, const WhileWaiting& whileWaiting) {
  AppendRow(file, WithClaimCells(RecordHeader(), "Claim", "Claimed at"),
            WithClaimCells(RecordRow(row.event, row.time), AttemptText(row), row.claimedAt), whileWaiting);
}

void KeepRefused(const std::filesystem::path& file, const WaitingRow& row, const std::string& why,
                 const WhileWaiting& whileWaiting) {
  AppendRow(file, WithCells(RecordHeader(), {"Claim", "Claimed at", "Refused by the register"}),
            WithCells(RecordRow(row.event, row.time), {AttemptText(row), row.claimedAt, TextCell(why)}), whileWaiting);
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
