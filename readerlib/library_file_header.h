#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tarnix {

// The machine code a library holds, or a program is made of.
struct MachineCode {
  int bits;                    // 32 or 64
  std::string_view processor;  // "x86", "x86-64", "ARM", "ARM64"; empty for one not known here

  friend bool operator==(const MachineCode&, const MachineCode&) = default;
};

// What a file's own header says it is: read where a library would not load,
// so that the operator learns why in plain words rather than in the loader's.
struct LibraryFileHeader {
  enum class Kind {
    Unreadable,   // missing, or not to be opened
    NotALibrary,  // not in the system's format for libraries at all
    Damaged,      // begins as a library, but ends before what its headers place in it
    Library,
  };
  Kind kind;
  MachineCode code;  // of a library, or of a damaged one as far as it tells
};

// The system's format for libraries: PE on Windows, ELF elsewhere.
LibraryFileHeader ReadLibraryFileHeader(const std::filesystem::path& path);

// The machine code of this program, which a library must share to load.
MachineCode ProgramCode();

}  // namespace tarnix
