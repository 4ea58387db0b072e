#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bounded_wait.h"
#include "window_controls.h"

namespace tarnix {

// The card record the window's commands append to, as the window reaches
// it: its path, found when first asked (throws JournalError where the system
// names no place for it).
using CardRecordPlace = std::function<std::filesystem::path()>;

// Opens a file as the desktop would, or shows another in its folder where no
// program takes the file's kind; returns why it could not, in plain words,
// or nothing once the system took it on. OpenInDefaultProgram unless
// replaced.
using FileOpener = std::function<std::optional<std::string>(
    const std::filesystem::path& file, const std::filesystem::path& instead, const WhileWaiting& whileWaiting)>;

// The caption of the window's item that opens the card record, the same in
// both front ends: Qt's context menu and action, Windows' system menu. "&"
// marks its access key within the menu, as in the layout table's captions.
inline constexpr std::string_view kOpenRecordCaption = "&Open card record";

// Opens a copy of the card record as it is now (CopyRecordToLookAt, in the
// account's temporary folder) in the program the system uses for CSV files,
// so that the program may hold it open while the desk goes on writing to the
// record; or shows the record in its folder where there is no such program.
// The window draws while the copy waits for the record. A record not made
// yet is not handed to the system: the operator is told there is nothing to
// open yet. A record that cannot be opened is told, naming the file and why.
void RunOpenRecordCommand(const CardRecordPlace& place, const FileOpener& open, WindowControls& controls);

}  // namespace tarnix
