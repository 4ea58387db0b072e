#include "open_in_default_program.h"

#include <system_error>

#include "shared_library.h"
#if defined(_WIN32)
#include "system_message.h"
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#endif

namespace tarnix {

namespace {

#if defined(_WIN32)

using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoUninitializeFunction = void(WINAPI*)();

// COM initialised on this thread while this lives: the program that opens
// the file may be reached through it.
class ComOnThisThread {
 public:
  ComOnThisThread() {
    SharedLibrary::Failure failure;
    com_ = SharedLibrary::Open("ole32.dll", failure);
    const auto initialize = FindIn<CoInitializeExFunction>(com_, "CoInitializeEx");
    initialized_ = initialize != nullptr &&
                   SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }
  ~ComOnThisThread() {
    if (initialized_) FindIn<CoUninitializeFunction>(com_, "CoUninitialize")();
  }
  ComOnThisThread(const ComOnThisThread&) = delete;
  ComOnThisThread& operator=(const ComOnThisThread&) = delete;

 private:
  std::unique_ptr<SharedLibrary> com_;
  bool initialized_ = false;
};

// shell32 and ole32 are looked up only here, so the program does not import
// them.
std::optional<std::string> Open(const std::filesystem::path& file, const std::filesystem::path& instead,
                                const WhileWaiting&) {
  SharedLibrary::Failure failure;
  const auto shell = SharedLibrary::Open("shell32.dll", failure);
  const auto execute = FindIn<ShellExecuteWFunction>(shell, "ShellExecuteW");
  if (execute == nullptr) return "the system's shell could not be loaded: " + failure.reason;
  const ComOnThisThread com;
  auto done = reinterpret_cast<INT_PTR>(execute(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (done == SE_ERR_NOASSOC) {
    // No program for such files: the other's folder, with it selected.
    const std::wstring select = L"/select,\"" + instead.wstring() + L"\"";
    done = reinterpret_cast<INT_PTR>(
        execute(nullptr, L"open", L"explorer.exe", select.c_str(), nullptr, SW_SHOWNORMAL));
  }
  // Above 32 it started; at or below, the last error says why not.
  if (done > 32) return std::nullopt;
  return SystemMessage(GetLastError(), file);
}

#else

// How long xdg-open may take to hand the file on; one still running then
// (where it runs the program itself and waits for it) is taken to have done
// so, and is waited for by a thread of its own.
constexpr auto kVerdictWait = std::chrono::seconds(5);
constexpr auto kVerdictPoll = std::chrono::milliseconds(20);

struct OpenerVerdict {
  int spawnError = 0;  // xdg-open could not be started
  int status = 0;      // its exit status
};

OpenerVerdict RunOpener(const std::filesystem::path& target, const WhileWaiting& whileWaiting) {
  std::string program = "xdg-open";
  std::string argument = target.string();
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ); error != 0) {
    return {error, 0};
  }
  const auto deadline = std::chrono::steady_clock::now() + kVerdictWait;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::thread([child] { waitpid(child, nullptr, 0); }).detach();
      return {};
    }
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(kVerdictPoll);
  }
  return {0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::optional<std::string> Open(const std::filesystem::path& file, const std::filesystem::path& instead,
                                const WhileWaiting& whileWaiting) {
  OpenerVerdict verdict = RunOpener(file, whileWaiting);
  // No program for CSV files (xdg-open tells that apart from other failures
  // differently on each desktop): the folder, in the file manager.
  if (verdict.spawnError == 0 && verdict.status != 0) verdict = RunOpener(instead.parent_path(), whileWaiting);
  if (verdict.spawnError != 0) {
    return "xdg-open, which hands files to the desktop's programs, could not be started: " +
           std::error_code(verdict.spawnError, std::generic_category()).message();
  }
  if (verdict.status == 0) return std::nullopt;
  return "the desktop opened neither it nor its folder (xdg-open ended with status " +
         std::to_string(verdict.status) + ")";
}

#endif

}  // namespace

std::optional<std::string> OpenInDefaultProgram(const std::filesystem::path& file,
                                                const std::filesystem::path& instead,
                                                const WhileWaiting& whileWaiting) {
  return Open(file, instead, whileWaiting);
}

}  // namespace tarnix
