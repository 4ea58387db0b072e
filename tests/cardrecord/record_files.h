#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "card_event.h"

namespace tarnix {

// 2026-12-12T22:44:22Z, which is 23:44:22 in central Europe in winter.
inline std::chrono::system_clock::time_point RecordTestTime() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 12} + hours{22} + minutes{44} + seconds{22};
}

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A write of WG26 facility 5, card number 258, by an operator at DESK-07.
inline CardEvent WriteEvent(CardOutcome outcome, std::uint64_t number = 258) {
  return {RecordTestTime(), "DESK-07", "operator", CardCommand::Write, CardFields{26, 5, number}, false, outcome, {}};
}

}  // namespace tarnix
