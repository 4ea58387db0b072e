/*
 * Builds what a screen reader announces for a placed control. Entries get their name and accepted
 * range from the Wiegand format table, frames get a name from the fixed list above, and everything
 * else gets its caption without the access-key mark. Both lookups throw std::logic_error when the
 * layout and the tables disagree, so an uncovered control fails at once rather than going unnamed.
 */
#include "accessible_names.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tarnix {

namespace {

// The frames draw no caption; a screen reader announces each as a group of
// what it holds.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kFrameNames = {{
    {"Frame1", "Formats"},
    {"Frame4", "Write options"},
    {"Frame3", "Commands"},
}};

// The first field anywhere in the format table bound to this entry wins, and the format's name is
// joined to the field's description by one space.
AccessibleText EntryText(EntryId entry) {
  for (const WiegandFormat& format : WiegandFormats()) {
    for (const FormatField& field : format.fields()) {
      if (field.entry == entry) {
        return {std::string(format.name) + " " + std::string(field.description), AcceptedRange(field)};
      }
    }
  }
  throw std::logic_error("an entry belongs to no format");
}

AccessibleText FrameText(std::string_view frame) {
  // The search compares only the control's name with each pair's first member, so a frame must be
  // listed under its layout name.
  const auto* found = std::ranges::find(kFrameNames, frame, &std::pair<std::string_view, std::string_view>::first);
  if (found == kFrameNames.end()) throw std::logic_error("a frame of the window has no accessible name");
  return {std::string(found->second), {}};
}

}  // namespace

AccessibleText AccessibleTextOf(const PlacedControl& placed) {
  // The role is tested before the kind, so an entry is named from the format table even though its
  // caption holds only its initial text, such as "000000001".
  if (const auto* entry = std::get_if<EntryId>(&placed.role)) return EntryText(*entry);
  if (placed.kind == ControlKind::Frame) return FrameText(placed.name);
  return {ShownCaption(placed.caption), {}};
}

}  // namespace tarnix
