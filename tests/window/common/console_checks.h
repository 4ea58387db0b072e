#pragma once

// The window and the console program, tarnix-cli, given the same typed
// number: the same block reaches the reader, where the text is a whole
// number. The window reads what is typed leniently, the operator seeing it;
// the console program takes digits alone and refuses the rest, writing
// nothing. Each front end's tests run it on its own window; the console
// program runs in a process of its own on a recording library of its own
// (tests/cli/console_desk.h).

#include <algorithm>
#include <string>
#include <vector>

#include "command_checks.h"
#include "console_desk.h"
#include "wiegand_format.h"

namespace tarnix::cases {

template <typename Shown>
Findings ConsoleWritesTheWindowsBlock(const TypedNumberCase& c) {
  RecordingWindow<Shown> window;
  window.shown.Click("optID" + std::string(c.format));
  window.shown.Type(c.typed);
  if (c.lock) window.shown.Click("chkIDLOCK");
  window.shown.Click("cmdIDWrite");

  Findings found;
  const auto calls = window.reader().Calls();
  if (!found.True("the window called MF_Write", !calls.empty() && calls[0].entryPoint == std::string("MF_Write"))) {
    return found;
  }
  const Bytes windowBlock = Buffer(calls[0], 0, 6);

  // The entries' texts in the order of the format's fields.
  std::vector<std::string> texts;
  for (const WiegandFormat& format : WiegandFormats()) {
    if (format.name != c.format) continue;
    for (const FormatField& field : format.fields()) texts.push_back(c.typed.at(std::string(EntryName(field.entry))));
  }
  std::vector<std::string> arguments = {"write", c.format};
  arguments.insert(arguments.end(), texts.begin(), texts.end());
  if (c.lock) arguments.emplace_back("--lock");
  ConsoleDesk desk;
  const ProgramRun run = desk.Run(arguments);

  const bool digitsAlone = std::ranges::all_of(texts, [](const std::string& text) {
    return !text.empty() && std::ranges::all_of(text, [](char d) { return d >= '0' && d <= '9'; });
  });
  if (!digitsAlone) {
    found.Equal("the console program's exit code", run.exitCode, 2);
    found.Equal("the console program's writes", desk.Written().size(), std::size_t{0});
    return found;
  }
  found.Equal("the console program's exit code", run.exitCode, 0);
  found.Equal("what the console program told", run.err, std::string());
  const std::vector<ConsoleDesk::Block> written = desk.Written();
  if (!found.Equal("the console program's writes", written.size(), std::size_t{1})) return found;
  found.Equal("the console program's block", Bytes(written[0].begin(), written[0].end()), windowBlock);
  return found;
}

}  // namespace tarnix::cases
