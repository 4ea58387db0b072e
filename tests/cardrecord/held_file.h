#pragma once

// Another program holding a file, as file_holder.cpp does, for a test to
// check what the card record does meanwhile.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "path_text.h"
#include "program_run.h"
#include "reader_library_location.h"
#include "scratch_folder.h"
#include "test_files.h"

namespace tarnix {

// How each system's programs hold a file: a lock that another desk's
// append takes and one that spreadsheets and backup tools take (Linux), or
// that lock and a spreadsheet's open that shares no writing (Windows).
#if defined(_WIN32)
inline const std::vector<std::string> kHoldKinds = {"lock", "deny-write"};
#else
inline const std::vector<std::string> kHoldKinds = {"ofd", "posix"};
#endif

// The holder as built, beside the test programs.
inline std::filesystem::path FileHolderProgram() { return (ProgramFolder() / FILE_HOLDER).make_preferred(); }

// The folder a holder signals through (file_holder.cpp), whoever started it.
class HolderSignals {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }

  // The file the holder holds, once it holds one: waited for as long as
  // wait.
  std::optional<std::filesystem::path> WaitUntilHeld(std::chrono::milliseconds wait) const {
    for (const auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
      if (std::filesystem::exists(path() / "held")) return PathFromUtf8(FileBytes(path() / "held"));
    }
    return std::nullopt;
  }
  void Release() const { WriteFileBytes(path() / "release", ""); }
  // Whether the holder has let go; waited for as long as wait.
  bool WaitUntilLetGo(std::chrono::milliseconds wait) const {
    for (const auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
      if (!std::filesystem::exists(path() / "held")) return true;
    }
    return false;
  }

 private:
  ScratchFolder folder_{"holder"};
};

// The file held by a program of its own from construction, which returns
// once it is held, until letGoAfter has passed where given, else until this
// goes; then the program is waited for.
class HeldFile {
 public:
  HeldFile(const std::string& how, const std::filesystem::path& file,
           std::optional<std::chrono::milliseconds> letGoAfter = std::nullopt)
      : holder_(FileHolderProgram(), Arguments(how, file, letGoAfter), "", {}, signals_.path()) {
    if (!signals_.WaitUntilHeld(std::chrono::seconds(20))) {
      throw std::runtime_error("the holder did not take hold of " + file.string() + " as " + how);
    }
  }
  ~HeldFile() {
    signals_.Release();
    holder_.Wait();
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  std::vector<std::string> Arguments(const std::string& how, const std::filesystem::path& file,
                                     std::optional<std::chrono::milliseconds> letGoAfter) const {
    std::vector<std::string> arguments = {how, PathText(file), PathText(signals_.path())};
    if (letGoAfter) arguments.push_back(std::to_string(letGoAfter->count() / 1000.0));
    return arguments;
  }

  HolderSignals signals_;
  StartedProgram holder_;
};

}  // namespace tarnix
