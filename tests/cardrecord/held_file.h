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

#include "reader_library_location.h"
#include "record_files.h"
#include "scratch_folder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
      if (std::filesystem::exists(path() / "held")) {
        const std::string name = FileBytes(path() / "held");
        return std::filesystem::path(std::u8string(name.begin(), name.end()));
      }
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
           std::optional<std::chrono::milliseconds> letGoAfter = std::nullopt) {
    std::vector<std::string> arguments = {FileHolderProgram().string(), how, file.string(), signals_.path().string()};
    if (letGoAfter) arguments.push_back(std::to_string(letGoAfter->count() / 1000.0));
    Start(arguments);
    if (!signals_.WaitUntilHeld(std::chrono::seconds(20))) {
      throw std::runtime_error("the holder did not take hold of " + file.string() + " as " + how);
    }
  }
  ~HeldFile() {
    signals_.Release();
    Wait();
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
#if defined(_WIN32)
  void Start(const std::vector<std::string>& arguments) {
    std::wstring commandLine;
    for (const std::string& argument : arguments) commandLine += L"\"" + std::filesystem::path(argument).wstring() + L"\" ";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      throw std::runtime_error("the holder could not be started");
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
  }
  void Wait() {
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
  }
  HANDLE process_ = nullptr;
#else
  void Start(std::vector<std::string> arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&process_, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) {
      throw std::runtime_error("the holder could not be started");
    }
  }
  void Wait() { waitpid(process_, nullptr, 0); }
  pid_t process_ = -1;
#endif

  HolderSignals signals_;
};

}  // namespace tarnix
