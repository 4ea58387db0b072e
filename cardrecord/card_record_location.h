#pragma once

#include <filesystem>
#include <string_view>

namespace tarnix {

inline constexpr std::string_view kCardRecordFileName = "card-record.csv";

// Where the card record is kept unless the operator names another file: in
// this account's own data, $XDG_DATA_HOME/tarnix/ (else
// ~/.local/share/tarnix/) on Linux, the local application data folder's
// Tarnix\ on Windows. Nothing is made there. Throws JournalError where the
// system names no such folder.
std::filesystem::path DefaultCardRecordPath();

}  // namespace tarnix
