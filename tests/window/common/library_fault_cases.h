#pragma once

// The window on faulty reader libraries, loaded by name as the program loads
// its own, as tables of cases and the procedures over them that the tests of
// every front end run on its own window: what a library leaves in the
// buffers beyond the bytes the window reads changes nothing, and a library
// that fails or is missing ends the command with a message, loses nothing of
// what the operator set up, and lets the next command work once the fault is
// gone.

#include <filesystem>
#include <string>
#include <vector>

#include "command_cases.h"
#include "findings.h"
#include "library_file_header.h"
#include "reader_folder.h"
#include "reader_library_location.h"

namespace tarnix::cases {

// The faulty reader libraries as built (faulty_reader_library.cpp), each in
// the folder named for its fault (a folder relative to the test programs'),
// and the faults that need no library.
inline std::filesystem::path FaultyLibrary(const std::string& fault) {
  return (ProgramFolder() / FAULTY_READER_LIBRARIES / fault / READER_LIBRARY_FILE_NAME).make_preferred();
}
inline const std::string kNoFile = "no file";
inline const std::string kNotALibrary = "not a library";
inline const std::string kOtherWidth = "other width";
// The library without a fault, cut short past its headers.
inline const std::string kCutShort = "cut short";
// A library that needs another, which is not there.
inline const std::string kNeedsLibrary = "needs_library";
inline std::filesystem::path NeededLibrary() {
  return (ProgramFolder() / FAULTY_READER_LIBRARIES / "dependency" / READER_DEPENDENCY_FILE_NAME).make_preferred();
}
// The library without a fault; it still scribbles over its buffers.
inline const std::string kScribbling = "scribbling";

// Every faulty library starts with this card: WG35, 12345.
inline const char* const kFirstCardOption = "optIDWG35";
inline const Texts kFirstCardShown = {{"txtIDWG35", "12345"}};

// What an operator has set up when the fault strikes: WG37 with its two
// numbers, a number typed for another format, both boxes ticked.
inline const char* const kSetUpOption = "optIDWG37";
inline const Texts kSetUpTexts = {{"txtIDWG371", "00123"}, {"txtIDWG372", "000456"}, {"txtIDWG30", "4711"}};
// A Write of that set-up, once it works, moves the card number on to this.
inline const Texts kSetUpWritten = {{"txtIDWG372", "000457"}};

enum class Outcome {
  CardShown,   // the library's card, no message
  FailedRead,  // zeros in every entry, no message
  Warning,     // a message, nothing changed
  Error,       // a message, nothing changed
};

struct LibraryFaultCase {
  std::string name;
  const char* button;
  std::string library;  // a faulty library, kNoFile, kNotALibrary, kOtherWidth or kCutShort
  Outcome outcome;
  // Parts of the message; "{path}" stands for the library's path.
  std::vector<std::string> saying;
  // How the fault goes.
  enum class Remedy {
    PutAGoodLibrary,       // in place of what lies in the folder
    PutTheLibraryItNeeds,  // beside it (Wine keeps a library whose import failed open)
    // The library bound fails only its first call (and, loaded, could not be
    // replaced on Windows).
    None,
  } remedy;
};

inline std::vector<LibraryFaultCase> LibraryFaultCases() {
  std::vector<LibraryFaultCase> cases;
  const auto add = [&cases](const char* button, const std::string& library, Outcome outcome,
                            std::vector<std::string> saying) {
    // A library of which nothing was bound is let go, so it can be replaced.
    using enum LibraryFaultCase::Remedy;
    const LibraryFaultCase::Remedy remedy = library == kNeedsLibrary ? PutTheLibraryItNeeds
                                            : library.starts_with("status_") || outcome == Outcome::CardShown
                                                ? None
                                                : PutAGoodLibrary;
    cases.push_back({std::string(button) + ", " + library, button, library, outcome, std::move(saying), remedy});
  };
  for (const char* button : {"cmdIDRead", "cmdIDWrite"}) {
    const bool read = std::string(button) == "cmdIDRead";
    const std::string call = read ? "MF_Getsnr" : "MF_Write";
    add(button, kNoFile, Outcome::Error, {"The reader cannot be used", "could not be loaded", "{path}"});
    add(button, kNotALibrary, Outcome::Error,
        {"could not be loaded", "{path} is not a library at all, but another kind of file under its name."});
    const std::string own = std::to_string(ProgramCode().bits);
    const std::string other = ProgramCode().bits == 64 ? "32" : "64";
    add(button, kOtherWidth, Outcome::Error,
        {"could not be loaded", "{path} is a " + other + "-bit library; this program is " + own +
                                    "-bit and needs the reader vendor's " + own + "-bit " + READER_LIBRARY_FILE_NAME +
                                    "."});
    add(button, kCutShort, Outcome::Error,
        {"could not be loaded", "{path} is damaged: it begins as a library but is cut short. Put the reader "
                                "vendor's " + std::string(READER_LIBRARY_FILE_NAME) + " there again."});
    // Windows does not say which library is missing; the Linux loader does.
#if defined(_WIN32)
    const std::string missing = "a library it needs is missing. Install the reader vendor's software again, or "
                                "put the libraries that came with " + std::string(READER_LIBRARY_FILE_NAME) +
                                " beside it.";
#else
    const std::string needed = READER_DEPENDENCY_FILE_NAME;
    const std::string missing = "the library it needs, " + needed + ", is missing. Install " + needed +
                                ", or the reader vendor's software again.";
#endif
    // Once loaded, the library it needs answers for its name in the whole
    // process: a single case.
    if (!read) add(button, kNeedsLibrary, Outcome::Error, {"could not be loaded", "{path} is there, but " + missing});
    // Each entry point is bound at its own first call: Read needs no MF_Write.
    if (read) {
      add(button, "without_MF_Write", Outcome::CardShown, {});
    } else {
      add(button, "without_MF_Write", Outcome::Error, {"{path} has no entry point MF_Write"});
    }
    for (const int status : {32767, -32768}) {
      add(button, "status_" + std::to_string(status), read ? Outcome::FailedRead : Outcome::Warning,
          read ? std::vector<std::string>{} : std::vector<std::string>{"not written", std::to_string(status)});
    }
    for (const int status : {32768, -32769, 70000}) {
      add(button, "status_" + std::to_string(status), Outcome::Error,
          {"does not understand", call + " returned " + std::to_string(status)});
    }
  }
  return cases;
}

// The library scribbles over the block once it has it, so only the number
// kept from the entries can give the next one.
struct WriteOnScribblerCase {
  const char* name;
  const char* option;
  Texts typed;
  Texts next;
};

inline const std::vector<WriteOnScribblerCase> kWriteOnScribblerCases = {
    {"WG26", "optIDWG26", {{"txtIDB2", "005"}, {"txtIDB1B0", "00258"}}, {{"txtIDB1B0", "00259"}}},
    {"WG37", "optIDWG37", {{"txtIDWG371", "00123"}, {"txtIDWG372", "000456"}}, {{"txtIDWG372", "000457"}}},
    {"WG27 largest", "optIDWG27", {{"txtIDWG27", "33554431"}}, {{"txtIDWG27", "00000001"}}},
    {"WG36 largest, bits in the format byte", "optIDWG36", {{"txtIDWG36", "34359738367"}},
     {{"txtIDWG36", "00000000001"}}},
};

// A front end's window (Shown: its tests' ShownWindow) on a folder of its
// own holding the library of the fault, or none, or a file that is no
// library.
template <typename Shown>
struct WindowOnReaderFolder {
  explicit WindowOnReaderFolder(const std::string& library) { Put(library); }

  // Replaces whatever lies in the folder, as an operator would.
  void Put(const std::string& library) {
    if (library == kNoFile) {
      folder.Remove();
    } else if (library == kNotALibrary) {
      folder.PutNotALibrary();
    } else if (library == kOtherWidth) {
      folder.Put(ProgramFolder() / OTHER_WIDTH_READER);
    } else if (library == kCutShort) {
      folder.PutCutShort(FaultyLibrary(kScribbling), 1024);
    } else {
      folder.Put(FaultyLibrary(library));
    }
  }

  ReaderFolder folder{READER_LIBRARY_FILE_NAME};
  Shown shown{folder.Location()};
};

template <typename Shown>
void SetUpAsAnOperator(Shown& shown) {
  shown.Click(kSetUpOption);
  shown.Type(kSetUpTexts);
  shown.Click("chkIDLOCK");
  shown.Click("chkIDADD1");
}

// The procedures each front end's tests run on its own ShownWindow (Shown),
// reporting what they found.

template <typename Shown>
Findings ReadShowsOnlyWhatTheCardsBytesSay() {
  WindowOnReaderFolder<Shown> reader(kScribbling);
  SetUpAsAnOperator(reader.shown);
  const WindowState before = reader.shown.State();

  reader.shown.Click("cmdIDRead");

  Findings found;
  found.Equal("the window", reader.shown.State(), With(before, kFirstCardShown, kFirstCardOption));
  found.Equal("messages", reader.shown.messages.size(), std::size_t{0});
  return found;
}

// Reading the card back shows what was typed.
template <typename Shown>
Findings WriteMovesOnFromTheTypedNumber(const WriteOnScribblerCase& c) {
  WindowOnReaderFolder<Shown> reader(kScribbling);
  reader.shown.Click(c.option);
  reader.shown.Type(c.typed);
  reader.shown.Click("chkIDADD1");
  const WindowState typed = reader.shown.State();

  Findings found;
  reader.shown.Click("cmdIDWrite");
  found.Equal("the window after Write", reader.shown.State(), With(typed, c.next));

  reader.shown.Click("cmdIDRead");
  found.Equal("the window after Read", reader.shown.State(), typed);
  found.Equal("messages", reader.shown.messages.size(), std::size_t{0});
  return found;
}

template <typename Shown>
Findings FaultEndsTheCommandWithAMessage(const LibraryFaultCase& c) {
  WindowOnReaderFolder<Shown> reader(c.library);
  auto& shown = reader.shown;
  SetUpAsAnOperator(shown);
  const WindowState before = shown.State();

  shown.Click(c.button);

  Findings found;
  const WindowState after = shown.State();
  switch (c.outcome) {
    case Outcome::CardShown:
      found.Equal("messages", shown.messages.size(), std::size_t{0});
      found.Equal("the window", after, With(before, kFirstCardShown, kFirstCardOption));
      break;
    case Outcome::FailedRead:
      found.Equal("messages", shown.messages.size(), std::size_t{0});
      found.Equal("the window", after, WindowState{kZeroTexts, before.checked});
      break;
    case Outcome::Warning:
    case Outcome::Error: {
      if (!found.Equal("messages", shown.messages.size(), std::size_t{1})) return found;
      const OperatorMessage& message = shown.messages[0];
      found.True(c.outcome == Outcome::Warning ? "a warning" : "an error",
                 message.kind == (c.outcome == Outcome::Warning ? MessageKind::Warning : MessageKind::Error));
      for (std::string part : c.saying) {
        if (const auto at = part.find("{path}"); at != std::string::npos) {
          part.replace(at, 6, reader.folder.Path().string());
        }
        found.True("the message says \"" + part + "\": " + message.text, message.text.find(part) != std::string::npos);
      }
      found.Equal("the window", after, before);
      break;
    }
  }

  // The fault is gone: a good library lies in the folder, or the library
  // it needs beside it, or the one bound has had its one failed call.
  if (c.remedy == LibraryFaultCase::Remedy::PutAGoodLibrary) reader.Put(kScribbling);
  if (c.remedy == LibraryFaultCase::Remedy::PutTheLibraryItNeeds) reader.folder.PutBeside(NeededLibrary());
  const std::size_t messages = shown.messages.size();
  shown.Click(c.button);
  const bool read = std::string(c.button) == "cmdIDRead";
  found.Equal("the window after the next press", shown.State(),
              read ? With(after, kFirstCardShown, kFirstCardOption) : With(after, kSetUpWritten));
  found.Equal("messages after the next press", shown.messages.size(), messages);
  return found;
}

}  // namespace tarnix::cases
