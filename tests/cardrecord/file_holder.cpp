// Holds a file as another program would, for the tests of the card record
// and of the windows:
//
//   file_holder HOW FILE SIGNALS [SECONDS]
//
// HOW, on Linux: ofd, an open-file-description lock, as another desk takes;
//   posix, a POSIX lock, as spreadsheets, backup tools and file sync take.
//   On Windows: lock, LockFileEx, as another desk's append takes;
//   deny-write, the file open sharing reading only, as a spreadsheet holds
//   what it opens.
// FILE, made where missing.
// SIGNALS, a folder: once the file is held, SIGNALS/held names it; the file
//   is let go, as the program ends, once SIGNALS/release is there, after
//   SECONDS where given, and after a minute at the most; held is removed
//   just before.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLongestHold = std::chrono::minutes(1);
constexpr auto kLook = std::chrono::milliseconds(10);

#if defined(_WIN32)

using Text = std::wstring;

bool Hold(const Text& how, const std::filesystem::path& file) {
  const DWORD sharing = how == L"deny-write" ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole{};
  if (how == L"lock") return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
  return how == L"deny-write";
}

#else

using Text = std::string;

bool Hold(const Text& how, const std::filesystem::path& file) {
  const int descriptor = open(file.c_str(), O_RDWR | O_CREAT, 0666);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (how == "ofd") return fcntl(descriptor, F_OFD_SETLK, &whole) == 0;
  if (how == "posix") return fcntl(descriptor, F_SETLK, &whole) == 0;
  return false;
}

#endif

int Run(int argc, const Text* argv) {
  if (argc != 4 && argc != 5) return 2;
  const std::filesystem::path file = argv[2];
  const std::filesystem::path signals = argv[3];
  const auto start = Clock::now();
  const auto end = start + (argc == 5 ? std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(std::stod(argv[4])))
                                      : Clock::duration(kLongestHold));
  if (!Hold(argv[1], file)) return 1;
  // Named whole or not at all, for a test that looks meanwhile.
  const std::u8string name = file.u8string();
  std::ofstream(signals / "held.part", std::ios::binary)
      .write(reinterpret_cast<const char*>(name.data()), static_cast<std::streamsize>(name.size()));
  std::filesystem::rename(signals / "held.part", signals / "held");
  while (Clock::now() < end && !std::filesystem::exists(signals / "release")) std::this_thread::sleep_for(kLook);
  std::filesystem::remove(signals / "held");
  return 0;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
  const std::vector<Text> arguments(argv, argv + argc);
  return Run(argc, arguments.data());
}
#else
int main(int argc, char** argv) {
  const std::vector<Text> arguments(argv, argv + argc);
  return Run(argc, arguments.data());
}
#endif
