#pragma once

// The console program at a desk of its own: tarnix-cli as built, copied into
// a folder with the recording reader library beside it under the reader
// library's own name, where the program finds it as it finds the vendor's.
// The library is scripted and watched through its environment
// (recording_reader_library.h), and each run records to a card record of
// the desk's.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "reader_library_location.h"
#include "recording_reader_library.h"
#include "scratch_folder.h"

namespace tarnix {

class ConsoleDesk {
 public:
  using Card = std::array<std::uint8_t, 5>;
  using Block = std::array<std::uint8_t, 6>;

  ConsoleDesk() {
    const std::filesystem::path built = ProgramFolder();
    std::filesystem::copy_file(built / CONSOLE_PROGRAM, Program());
    std::filesystem::copy_file(std::filesystem::path(built / RECORDING_READER_LIBRARY).make_preferred(), Library());
  }

  std::filesystem::path Program() const { return folder_.path() / CONSOLE_PROGRAM; }
  std::filesystem::path Library() const { return folder_.path() / ReaderLibraryLocationFor(folder_.path()).fileName; }
  std::filesystem::path RecordPath() const { return folder_.path() / "card-record.csv"; }
  // A folder of the desk's own for the files a test gives the program.
  const std::filesystem::path& Folder() const { return folder_.path(); }

  void LayCard(const Card& card) const {
    std::ofstream stream(CardFile());
    for (const std::uint8_t byte : card) stream << Hex(byte);
  }
  std::optional<Card> CardOnReader() const {
    std::ifstream stream(CardFile());
    std::string text;
    if (!(stream >> text) || text.size() != 10) return std::nullopt;
    Card card{};
    for (std::size_t i = 0; i < card.size(); ++i) {
      card[i] = static_cast<std::uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    }
    return card;
  }
  // "MF_Write=1,0": what the entry points answer, call after call.
  void Script(std::string statuses) { statuses_ = std::move(statuses); }
  // A variable of the program's environment besides the library's, in place
  // of one of that name set before.
  void SetVariable(std::string name, std::string value) {
    std::erase_if(variables_, [&name](const auto& variable) { return variable.first == name; });
    variables_.emplace_back(std::move(name), std::move(value));
  }

  // Runs tarnix-cli with the arguments and the desk's card record, and what
  // is typed into it.
  ProgramRun Run(std::vector<std::string> arguments, const std::string& input = "") const {
    return Start(std::move(arguments), input)->Wait();
  }
  // The same, left running; typedLater (Linux only): more input is typed
  // into it as it runs.
  std::unique_ptr<StartedProgram> Start(std::vector<std::string> arguments, const std::string& input = "",
                                        bool typedLater = false) const {
    arguments.push_back("--record");
    arguments.push_back(RecordPath().string());
    Environment environment = {{kCardFileVariable, CardFile().string()},
                               {kCallsFileVariable, CallsFile().string()},
                               {kStatusesVariable, statuses_}};
    environment.insert(environment.end(), variables_.begin(), variables_.end());
    return std::make_unique<StartedProgram>(Program(), arguments, input, environment, folder_.path(), typedLater);
  }

  // The entry points called so far, by name.
  std::vector<std::string> Calls() const {
    std::vector<std::string> names;
    for (const std::string& line : CallLines()) names.push_back(line.substr(0, line.find(' ')));
    return names;
  }
  // The blocks MF_Write was handed, in order.
  std::vector<Block> Written() const {
    std::vector<Block> blocks;
    for (const std::string& line : CallLines()) {
      if (!line.starts_with("MF_Write ")) continue;
      const std::string buffer = line.substr(line.rfind(' ') + 1);
      Block block{};
      for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(std::stoi(buffer.substr(2 * i, 2), nullptr, 16));
      }
      blocks.push_back(block);
    }
    return blocks;
  }

 private:
  static std::string Hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
    return text;
  }
  std::filesystem::path CardFile() const { return folder_.path() / "card.txt"; }
  std::filesystem::path CallsFile() const { return folder_.path() / "calls.txt"; }
  std::vector<std::string> CallLines() const {
    std::ifstream stream(CallsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  ScratchFolder folder_{"console"};
  std::string statuses_;
  Environment variables_;
};

}  // namespace tarnix
