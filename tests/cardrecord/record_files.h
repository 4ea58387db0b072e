#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "card_event.h"
#include "test_files.h"

namespace tarnix {

// 2026-12-12T22:44:22Z, which is 23:44:22 in central Europe in winter.
inline std::chrono::system_clock::time_point RecordTestTime() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 12} + hours{22} + minutes{44} + seconds{22};
}

// Each row of a card record after its header, without its time and the
// comma that ends it, as in "desk-1,operator,write,WG26,0,1,no,started,".
inline std::vector<std::string> RowsAfterTheirTime(std::string_view record) {
  std::vector<std::string> rows;
  for (bool header = true; !record.empty(); header = false) {
    const auto end = record.find("\r\n");
    const std::string_view row = record.substr(0, end);
    record = end == std::string_view::npos ? std::string_view() : record.substr(end + 2);
    if (!header) rows.emplace_back(row.substr(row.find(',') + 1));
  }
  return rows;
}

// A write of WG26 facility 5, card number 258, by an operator at DESK-07.
inline CardEvent WriteEvent(CardOutcome outcome, std::uint64_t number = 258) {
  return {RecordTestTime(), "DESK-07", "operator", CardCommand::Write, CardFields{26, 5, number}, false, outcome, {}};
}

}  // namespace tarnix
