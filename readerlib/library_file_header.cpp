#include "library_file_header.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <limits>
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

  // The size bytes at offset, of at most 8; none where the file ends first.
  std::optional<std::uint64_t> Read(std::uint64_t offset, std::size_t size) {
    std::array<unsigned char, 8> bytes{};
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, size, file_) != size) {
      return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[i];
    return value;
  }

  // Whether the file holds every byte up to end.
  bool Reaches(std::uint64_t end) { return end == 0 || Read(end - 1, 1).has_value(); }

 private:
  std::FILE* file_;
};

constexpr LibraryFileHeader kNotALibrary{LibraryFileHeader::Kind::NotALibrary, {}};
constexpr LibraryFileHeader kDamaged{LibraryFileHeader::Kind::Damaged, {}};

// Each table a header places in the file: where it starts, the size of one
// entry and how many there are.
struct Table {
  std::optional<std::uint64_t> offset;
  std::optional<std::uint64_t> entrySize;
  std::optional<std::uint64_t> count;
};

// A library cut short, as by a copy or a download that stopped, ends
// before the tables its headers place in it.
bool HoldsEvery(FileBytes& file, std::initializer_list<Table> tables) {
  for (const Table& table : tables) {
    if (!table.offset || !table.entrySize || !table.count) return false;
    if (!file.Reaches(*table.offset + *table.entrySize * *table.count)) return false;
  }
  return true;
}

#if defined(_WIN32)
// "MZ", at 0x3C the offset of "PE\0\0", the machine right after it, and the
// optional header's magic, which says 32 or 64 bits, 20 bytes further; the
// section table after the optional header, each section's bytes where it
// says.
LibraryFileHeader ReadHeader(FileBytes& file) {
  if (file.Read(0, 2) != 0x5A4DU) return kNotALibrary;
  const auto pe = file.Read(0x3C, 4);
  if (!pe) return kDamaged;
  const auto signature = file.Read(*pe, 4);
  if (!signature) return kDamaged;
  if (*signature != 0x00004550U) return kNotALibrary;
  const auto machine = file.Read(*pe + 4, 2);
  const auto magic = file.Read(*pe + 24, 2);
  if (!machine || !magic) return kDamaged;
  if (magic != 0x10BU && magic != 0x20BU) return kNotALibrary;
  const LibraryFileHeader library{LibraryFileHeader::Kind::Library,
                                  {magic == 0x20BU ? 64 : 32, ProcessorName(static_cast<std::uint16_t>(*machine))}};
  const auto sections = file.Read(*pe + 6, 2);
  const auto optionalHeaderSize = file.Read(*pe + 20, 2);
  if (!sections || !optionalHeaderSize) return {LibraryFileHeader::Kind::Damaged, library.code};
  const std::uint64_t sectionTable = *pe + 24 + *optionalHeaderSize;
  constexpr std::uint64_t kSectionSize = 40;
  if (!HoldsEvery(file, {{sectionTable, kSectionSize, *sections}})) {
    return {LibraryFileHeader::Kind::Damaged, library.code};
  }
  for (std::uint64_t section = 0; section < *sections; ++section) {
    const std::uint64_t at = sectionTable + section * kSectionSize;
    if (!HoldsEvery(file, {{file.Read(at + 20, 4), file.Read(at + 16, 4), 1}})) {
      return {LibraryFileHeader::Kind::Damaged, library.code};
    }
  }
  return library;
}
#else
// "\x7F" "ELF", its class (1: 32 bits, 2: 64 bits) and the machine at 18;
// the program and section header tables where the header says.
LibraryFileHeader ReadHeader(FileBytes& file) {
  if (file.Read(0, 4) != 0x464C457FU) return kNotALibrary;
  const auto elfClass = file.Read(4, 1);
  const auto machine = file.Read(18, 2);
  if (!elfClass || !machine) return kDamaged;
  if (elfClass != 1U && elfClass != 2U) return kNotALibrary;
  const bool wide = elfClass == 2U;
  const LibraryFileHeader library{LibraryFileHeader::Kind::Library,
                                  {wide ? 64 : 32, ProcessorName(static_cast<std::uint16_t>(*machine))}};
  const std::size_t offsetSize = wide ? 8 : 4;
  const std::uint64_t sizes = wide ? 54 : 42;  // e_phentsize, then e_phnum, e_shentsize and e_shnum
  const Table programHeaders{file.Read(wide ? 32 : 28, offsetSize), file.Read(sizes, 2), file.Read(sizes + 2, 2)};
  const Table sectionHeaders{file.Read(wide ? 40 : 32, offsetSize), file.Read(sizes + 4, 2), file.Read(sizes + 6, 2)};
  if (!HoldsEvery(file, {programHeaders, sectionHeaders})) return {LibraryFileHeader::Kind::Damaged, library.code};
  // And each segment the loader maps: p_offset and p_filesz of each entry.
  for (std::uint64_t segment = 0; segment < *programHeaders.count; ++segment) {
    const std::uint64_t at = *programHeaders.offset + segment * *programHeaders.entrySize;
    const Table mapped{file.Read(at + (wide ? 8 : 4), offsetSize), file.Read(at + (wide ? 32 : 16), offsetSize), 1};
    if (!HoldsEvery(file, {mapped})) {
      return {LibraryFileHeader::Kind::Damaged, library.code};
    }
  }
  return library;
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
