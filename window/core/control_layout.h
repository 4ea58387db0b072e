#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wiegand_format.h"
#include "window_controls.h"

namespace tarnix {

enum class ControlKind { Window, Frame, Caption, Option, Entry, CheckBox, Button };

enum class ButtonId : std::uint8_t { cmdIDRead, cmdIDWrite };
inline constexpr std::size_t kButtonCount = 2;

// The option that selects a format.
struct FormatOption {
  FormatIndex format;
  friend bool operator==(const FormatOption&, const FormatOption&) = default;
};

// What a control is for: the format an option selects, the entry, check box
// or button it is; nothing for the window, frames and captions. A front end
// keeps its controls by it as it creates them.
using ControlRole = std::variant<std::monostate, FormatOption, EntryId, CheckBoxId, ButtonId>;

// One handler for each kind of role, for std::visit.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// One control of the window as designed: position and size in twips inside
// its container, the caption or initial text, the font, and what it is for.
// A font size of 0 means the control has no font of its own (the window and
// the frames).
struct PlacedControl {
  std::string_view name;
  ControlKind kind;
  std::string_view container;  // empty for the window itself
  int left;
  int top;
  int width;
  int height;
  std::string_view caption;
  double fontPoints;
  bool bold;
  ControlRole role;
};

// Every control, the window first and each container before what it holds.
std::span<const PlacedControl> ControlLayout();

// The window itself: its name, title and client size.
const PlacedControl& WindowLayout();

// The control with that role; every role of the window has one.
const PlacedControl& ControlFor(const ControlRole& role);

// The order Tab visits the controls in: down the left column (WG37 to WG32)
// and then the right one (WG31 to WG26), each option followed by its
// entries, then the check boxes and the buttons as laid out.
std::vector<const PlacedControl*> TabOrder();

// A caption marks its access key with an "&" before it: Alt and that key
// press the control, and each platform underlines it as it does. The caption
// as shown leaves the mark out; the key is upper case, or 0 for none.
std::string ShownCaption(std::string_view caption);
char AccessKeyOf(std::string_view caption);

// The option selected when the window opens.
inline constexpr FormatIndex kInitialFormat = 0;

// The face every control is designed in; a front end falls back to what the
// platform substitutes for it.
inline constexpr std::string_view kDesignedFace = "MS Sans Serif";

// The design unit: 1440 twips make an inch, so 15 make one pixel at 96
// pixels per inch. Partial pixels are dropped, as the design's own pixel
// sizes at 96 are whole.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDesignDpi = 96;
constexpr int TwipsToPixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }

}  // namespace tarnix
