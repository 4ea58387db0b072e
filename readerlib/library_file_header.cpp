#include "library_file_header.h"

#include <array>
#include <cstdio>
#include <optional>

namespace tarnix {

namespace {

struct Processor {
  std::uint16_t machine;
  std::string_view name;
};

// Machine numbers of the headers' own tables, for the processors a desk
// computer may have.
#if defined(_WIN32)
constexpr std::array kProcessors = {Processor{0x014C, "x86"}, Processor{0x8664, "x86-64"},
                                    Processor{0x01C4, "ARM"}, Processor{0xAA64, "ARM64"}};
#else
constexpr std::array kProcessors = {Processor{3, "x86"}, Processor{62, "x86-64"}, Processor{40, "ARM"},
                                    Processor{183, "ARM64"}};
#endif

std::string_view ProcessorName(std::uint16_t machine) {
  for (const Processor& processor : kProcessors) {
    if (processor.machine == machine) return processor.name;
  }
  return {};
}

// Little-endian, as both formats are on every processor above. Read with
// the C library rather than a stream, which would bring the whole of the
// C++ streams into the statically linked Windows program for one header.
class FileBytes {
 public:
  explicit FileBytes(const std::filesystem::path& path)
#if defined(_WIN32)
      : file_(_wfopen(path.c_str(), L"rb")) {
  }
#else
      : file_(std::fopen(path.c_str(), "rb")) {
  }
#endif
  ~FileBytes() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  std::optional<std::uint32_t> Read(long offset, std::size_t size) {
    std::array<unsigned char, 4> bytes{};
    if (std::fseek(file_, offset, SEEK_SET) != 0 || std::fread(bytes.data(), 1, size, file_) != size) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[i];
    return value;
  }

 private:
  std::FILE* file_;
};

constexpr LibraryFileHeader kNotALibrary{LibraryFileHeader::Kind::NotALibrary, {}};

#if defined(_WIN32)
// "MZ", at 0x3C the offset of "PE\0\0", the machine right after it, and the
// optional header's magic, which says 32 or 64 bits, 20 bytes further.
LibraryFileHeader ReadHeader(FileBytes& file) {
  if (file.Read(0, 2) != 0x5A4DU) return kNotALibrary;
  const auto pe = file.Read(0x3C, 4);
  if (!pe || file.Read(static_cast<long>(*pe), 4) != 0x00004550U) return kNotALibrary;
  const auto machine = file.Read(static_cast<long>(*pe) + 4, 2);
  const auto magic = file.Read(static_cast<long>(*pe) + 24, 2);
  if (!machine || (magic != 0x10BU && magic != 0x20BU)) return kNotALibrary;
  return {LibraryFileHeader::Kind::Library,
          {magic == 0x20BU ? 64 : 32, ProcessorName(static_cast<std::uint16_t>(*machine))}};
}
#else
// "\x7F" "ELF", its class (1: 32 bits, 2: 64 bits) and the machine at 18.
LibraryFileHeader ReadHeader(FileBytes& file) {
  if (file.Read(0, 4) != 0x464C457FU) return kNotALibrary;
  const auto elfClass = file.Read(4, 1);
  const auto machine = file.Read(18, 2);
  if (!machine || (elfClass != 1U && elfClass != 2U)) return kNotALibrary;
  return {LibraryFileHeader::Kind::Library,
          {elfClass == 2U ? 64 : 32, ProcessorName(static_cast<std::uint16_t>(*machine))}};
}
#endif

}  // namespace

LibraryFileHeader ReadLibraryFileHeader(const std::filesystem::path& path) {
  FileBytes file(path);
  if (!file.IsOpen()) return {LibraryFileHeader::Kind::Unreadable, {}};
  return ReadHeader(file);
}

MachineCode ProgramCode() {
#if defined(__x86_64__) || defined(_M_X64)
  return {64, "x86-64"};
#elif defined(__i386__) || defined(_M_IX86)
  return {32, "x86"};
#elif defined(__aarch64__) || defined(_M_ARM64)
  return {64, "ARM64"};
#elif defined(__arm__) || defined(_M_ARM)
  return {32, "ARM"};
#else
  return {static_cast<int>(sizeof(void*) * 8), {}};
#endif
}

}  // namespace tarnix
