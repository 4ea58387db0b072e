#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "card_event.h"

namespace tarnix {

// The outcomes of writes the register did not take when they came, kept on
// this computer until it can be reached: in a CSV file beside the card
// record, its rows the record's own followed by the claim each belongs to.
// Every program of the desk appends to it and sends from it under its
// lock, as the record is appended to, so that each row waits whole through
// a crash and is sent by one of them.

struct WaitingRow {
  std::string time;  // as the card record shows it
  CardEvent event;   // its time is time's
  // The claim it belongs to, where it has one: the attempt, and the time of
  // the claim's started row, which tells it from the same desk's other
  // claims of that identity.
  std::optional<std::int64_t> attempt;
  std::string claimedAt;
};

// Where they wait for the record at record: card-record.csv's in
// card-record.waiting-for-register.csv.
std::filesystem::path WaitingRowsPath(const std::filesystem::path& record);

// Where the rows the register's rules refused when they were sent are kept,
// for the waiting file at waiting: card-record.waiting-for-register.csv's
// in card-record.refused-by-register.csv.
std::filesystem::path RefusedRowsPath(const std::filesystem::path& waiting);

// Adds the row, with why the register refused it, to the file of refused
// rows, as KeepWaiting adds one. Throws FileAppendError.
void KeepRefused(const std::filesystem::path& file, const WaitingRow& row, const std::string& why,
                 const WhileWaiting& whileWaiting = {});

// Adds the row, on stable storage before it returns, making the file with
// its header where missing. Throws FileAppendError.
// A lock another program holds is waited for as the card record waits,
// whileWaiting run between tries.
void KeepWaiting(const std::filesystem::path& file, const WaitingRow& row, const WhileWaiting& whileWaiting = {});

// Hands send the rows that wait, in order, under the file's lock, and
// leaves the file empty once send has returned. Where send throws, every
// row stays and what it threw goes on. A row may come again where emptying
// the file was lost after send had taken it (a crash, a power cut), so send
// must take a row the register holds already as sent. Throws
// FileAppendError where the file cannot be read or emptied.
void SendWaiting(const std::filesystem::path& file, const std::function<void(const std::vector<WaitingRow>&)>& send,
                 const WhileWaiting& whileWaiting = {});

}  // namespace tarnix
