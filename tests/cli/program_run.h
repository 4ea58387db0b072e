#pragma once

// A program run as a script runs it: in a process of its own, with its
// arguments, what is typed into it and environment variables of its own,
// giving its standard output and error and its exit code; or started and
// ended from outside, as a crash or the system ends it.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tarnix {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

namespace program_run {

inline std::string FileText(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  // A Windows program's text streams end their lines with CR LF.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

#if defined(_WIN32)

inline std::wstring Wide(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

// An argument as the C runtime's parsing of the command line gives it back.
inline std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

inline HANDLE Inherited(const std::filesystem::path& file, bool input) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle = CreateFileW(file.c_str(), input ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              input ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + file.string());
  return handle;
}

// This process's environment with the variables given set.
inline std::wstring EnvironmentBlock(const Environment& environment) {
  std::vector<std::wstring> entries;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) entries.emplace_back(entry);
  FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : environment) {
    const std::wstring prefix = Wide(name) + L"=";
    std::erase_if(entries, [&](const std::wstring& entry) {
      return _wcsnicmp(entry.c_str(), prefix.c_str(), prefix.size()) == 0;
    });
    entries.push_back(prefix + Wide(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  return block + L'\0';
}

// A process started and not yet waited for.
using Process = HANDLE;

inline Process Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const Environment& environment, const std::filesystem::path& folder,
                     const std::filesystem::path& in, const std::filesystem::path& out,
                     const std::filesystem::path& err) {
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  std::wstring block = EnvironmentBlock(environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inherited(in, true);
  startup.hStdOutput = Inherited(out, false);
  startup.hStdError = Inherited(err, false);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), folder.c_str(), &startup, &process);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(handle);
  if (!started) throw std::runtime_error("cannot start " + program.string());
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Ends the process at once, as the system ends a program.
inline void Kill(Process process) { TerminateProcess(process, static_cast<UINT>(-1)); }

// Its exit code once it has ended; one still running after two minutes is
// ended.
inline int Wait(Process process) {
  if (WaitForSingleObject(process, 120000) != WAIT_OBJECT_0) {
    Kill(process);
    WaitForSingleObject(process, INFINITE);
  }
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}

#else

using Process = pid_t;

// typed: a pipe's end to read the input from, in place of the file in.
inline Process Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const Environment& environment, const std::filesystem::path& folder,
                     const std::filesystem::path& in, const std::filesystem::path& out,
                     const std::filesystem::path& err, int typed = -1) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  for (const auto& [name, value] : environment) {
    std::erase_if(variables, [&](const std::string& entry) { return entry.starts_with(name + "="); });
    variables.push_back(name + "=" + value);
  }
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
  };
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(variables);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (typed >= 0) {
    posix_spawn_file_actions_adddup2(&actions, typed, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program.string());
  return pid;
}

// Its exit code once it has ended; -1 for one ended by a signal.
inline int Wait(Process process) {
  int status = 0;
  waitpid(process, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends the process at once with SIGKILL, which it cannot catch.
inline void Kill(Process process) { kill(process, SIGKILL); }

#endif

}  // namespace program_run

// A program started from the folder, where the files of its streams are
// kept, and left to run. Each start has files of its own: under Wine the
// console host of a console program may hold the last run's a moment after
// the program has ended.
class StartedProgram {
 public:
  // typedLater (Linux only): the input goes through a pipe kept open, and
  // more is typed with Type; its end comes with Wait.
  StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::string& input, const Environment& environment, const std::filesystem::path& folder,
                 [[maybe_unused]] bool typedLater = false) {
    static int runs = 0;
    const std::string number = std::to_string(++runs);
    const std::filesystem::path in = folder / ("stdin-" + number + ".txt");
    out_ = folder / ("stdout-" + number + ".txt");
    err_ = folder / ("stderr-" + number + ".txt");
#if !defined(_WIN32)
    if (typedLater) {
      int ends[2] = {-1, -1};
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
      process_ = program_run::Start(program, arguments, environment, folder, in, out_, err_, ends[0]);
      close(ends[0]);
      typing_ = ends[1];
      Type(input);
      return;
    }
#endif
    std::ofstream(in, std::ios::binary) << input;
    process_ = program_run::Start(program, arguments, environment, folder, in, out_, err_);
  }
  // One still running is ended.
  ~StartedProgram() {
    if (running_) Kill();
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

#if !defined(_WIN32)
  // What is typed into it next, for one started with typedLater.
  void Type(std::string_view text) {
    while (!text.empty()) {
      const ssize_t written = write(typing_, text.data(), text.size());
      if (written <= 0) throw std::runtime_error("the program takes no more input");
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }
#endif

  // Returns once it has ended of itself.
  ProgramRun Wait() {
#if !defined(_WIN32)
    if (typing_ >= 0) close(std::exchange(typing_, -1));
#endif
    running_ = false;
    ProgramRun run;
    run.exitCode = program_run::Wait(process_);
    run.out = program_run::FileText(out_);
    run.err = program_run::FileText(err_);
    return run;
  }

  // Ends it at once, as a crash or the system does (SIGKILL on Linux,
  // TerminateProcess on Windows): it runs nothing more of its own. Returns
  // once it has ended.
  ProgramRun Kill() {
    program_run::Kill(process_);
    return Wait();
  }

 private:
  program_run::Process process_{};
  std::filesystem::path out_;
  std::filesystem::path err_;
  bool running_ = true;
#if !defined(_WIN32)
  int typing_ = -1;
#endif
};

// Runs the program from the folder and returns once it has ended.
inline ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::string& input, const Environment& environment,
                             const std::filesystem::path& folder) {
  return StartedProgram(program, arguments, input, environment, folder).Wait();
}

}  // namespace tarnix
