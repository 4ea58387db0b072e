/*
 * Holds the window's design as one constant table and answers questions about it: lookup by role,
 * caption as shown, access key and Tab order. Rows give positions and sizes in twips within their
 * container. The window comes first and each frame before what it holds. Within a frame, rows
 * follow their top coordinate, not format order: txtIDWG34 at 2280 precedes optIDWG34 at 2400.
 * TabOrder therefore rebuilds its order from the Wiegand format table, using ControlFor to find
 * each format's option and entries. It relies on every option and field entry having a row with
 * that role; ControlFor throws std::logic_error otherwise.
 */
#include "control_layout.h"

#include <array>
#include <stdexcept>

namespace tarnix {

namespace {

using enum ControlKind;
using enum EntryId;
using enum CheckBoxId;
using enum ButtonId;

// Point sizes: the range hint captions use the small size, and every other control with a font of
// its own uses the large one.
constexpr double kSmall = 9.75;
constexpr double kLarge = 12;
// The weight column is a plain bool; these names let each row read as bold or regular.
constexpr bool kBold = true;
constexpr bool kRegular = false;
// The role of the window, the frames and the captions; ControlFor never returns a row for it.
constexpr std::monostate kNoRole{};

// Format indices count from WG26: Wg(26) is index 0 and Wg(37) is index 11. The option for WG26 is
// therefore the one kInitialFormat selects when the window opens.
constexpr FormatOption Wg(int bits) { return {static_cast<FormatIndex>(bits - 26)}; }

// Every labelled control has an access key (see AccessKeyOf), none two the
// same: Read, Write, ADD 1 and LOCK their first letters; the options the
// last digit of their format, where only one has it (WG26 and WG37, the
// formats with a facility, keep 6 and 7; WG36 and WG27 have none).
// clang-format off
constexpr std::array kLayout = {
  //            name          kind      container  left   top  width height  caption        font    weight    role
  PlacedControl{"frmRW",      Window,   "",           0,     0, 8415, 5580, "Tarnix V2",          0, kRegular, kNoRole},
  PlacedControl{"Frame1",     Frame,    "frmRW",    120,   120, 8175, 4215, "",                   0, kRegular, kNoRole},
  PlacedControl{"Frame4",     Frame,    "frmRW",    120,  4440, 3615,  975, "",                   0, kRegular, kNoRole},
  PlacedControl{"Frame3",     Frame,    "frmRW",   4320,  4440, 3975,  975, "",                   0, kRegular, kNoRole},
  PlacedControl{"Label4",     Caption,  "Frame1",  1560,   240,  855,  255, "0~65535",       kSmall, kRegular, kNoRole},
  PlacedControl{"Label5",     Caption,  "Frame1",  2760,   240,  975,  255, "0~524287",      kSmall, kRegular, kNoRole},
  PlacedControl{"optIDWG31",  Option,   "Frame1",  4440,   240, 1095,  375, "WG3&1",         kLarge, kRegular, Wg(31)},
  PlacedControl{"txtIDWG31",  Entry,    "Frame1",  5760,   240, 2055,  420, "000000001",     kLarge, kBold,    txtIDWG31},
  PlacedControl{"optIDWG37",  Option,   "Frame1",   240,   480, 1095,  495, "WG3&7",         kLarge, kRegular, Wg(37)},
  PlacedControl{"txtIDWG371", Entry,    "Frame1",  1560,   480,  975,  420, "00000",         kLarge, kBold,    txtIDWG371},
  PlacedControl{"Label3",     Caption,  "Frame1",  2640,   480,  135,  375, ",",             kLarge, kBold,    kNoRole},
  PlacedControl{"txtIDWG372", Entry,    "Frame1",  2760,   480, 1095,  450, "000001",        kLarge, kBold,    txtIDWG372},
  PlacedControl{"optIDWG30",  Option,   "Frame1",  4440,   840, 1095,  375, "WG3&0",         kLarge, kRegular, Wg(30)},
  PlacedControl{"txtIDWG30",  Entry,    "Frame1",  5760,   840, 2055,  420, "000000001",     kLarge, kBold,    txtIDWG30},
  PlacedControl{"optIDWG36",  Option,   "Frame1",   240,  1080, 1095,  495, "WG36",          kLarge, kRegular, Wg(36)},
  PlacedControl{"txtIDWG36",  Entry,    "Frame1",  1560,  1080, 2295,  420, "00000000001",   kLarge, kBold,    txtIDWG36},
  PlacedControl{"optIDWG29",  Option,   "Frame1",  4440,  1440, 1095,  375, "WG2&9",         kLarge, kRegular, Wg(29)},
  PlacedControl{"txtIDWG29",  Entry,    "Frame1",  5760,  1440, 2055,  420, "000000001",     kLarge, kBold,    txtIDWG29},
  PlacedControl{"optIDWG35",  Option,   "Frame1",   240,  1680, 1095,  495, "WG3&5",         kLarge, kRegular, Wg(35)},
  PlacedControl{"txtIDWG35",  Entry,    "Frame1",  1560,  1680, 2295,  420, "0000000001",    kLarge, kBold,    txtIDWG35},
  PlacedControl{"optIDWG28",  Option,   "Frame1",  4440,  2040, 1095,  375, "WG2&8",         kLarge, kRegular, Wg(28)},
  PlacedControl{"txtIDWG28",  Entry,    "Frame1",  5760,  2040, 2055,  420, "00000001",      kLarge, kBold,    txtIDWG28},
  PlacedControl{"txtIDWG34",  Entry,    "Frame1",  1560,  2280, 2295,  420, "0000000001",    kLarge, kBold,    txtIDWG34},
  PlacedControl{"optIDWG34",  Option,   "Frame1",   240,  2400, 1095,  375, "WG3&4",         kLarge, kRegular, Wg(34)},
  PlacedControl{"optIDWG27",  Option,   "Frame1",  4440,  2640, 1095,  375, "WG27",          kLarge, kRegular, Wg(27)},
  PlacedControl{"txtIDWG27",  Entry,    "Frame1",  5760,  2640, 2055,  420, "00000001",      kLarge, kBold,    txtIDWG27},
  PlacedControl{"optIDWG33",  Option,   "Frame1",   240,  2880, 1095,  495, "WG3&3",         kLarge, kRegular, Wg(33)},
  PlacedControl{"txtIDWG33",  Entry,    "Frame1",  1560,  2880, 2295,  420, "0000000001",    kLarge, kBold,    txtIDWG33},
  PlacedControl{"Label1",     Caption,  "Frame1",  5760,  3240,  615,  255, "0~255",         kSmall, kRegular, kNoRole},
  PlacedControl{"Label2",     Caption,  "Frame1",  6720,  3240,  855,  255, "0~65535",       kSmall, kRegular, kNoRole},
  PlacedControl{"optIDWG32",  Option,   "Frame1",   240,  3480, 1095,  495, "WG3&2",         kLarge, kRegular, Wg(32)},
  PlacedControl{"txtIDWG32",  Entry,    "Frame1",  1560,  3480, 2295,  420, "0000000001",    kLarge, kBold,    txtIDWG32},
  PlacedControl{"optIDWG26",  Option,   "Frame1",  4440,  3480, 1095,  375, "WG2&6",         kLarge, kRegular, Wg(26)},
  PlacedControl{"txtIDB2",    Entry,    "Frame1",  5760,  3480,  615,  420, "000",           kLarge, kBold,    txtIDB2},
  PlacedControl{"Label11",    Caption,  "Frame1",  6480,  3480,  135,  375, ",",             kLarge, kBold,    kNoRole},
  PlacedControl{"txtIDB1B0",  Entry,    "Frame1",  6720,  3480, 1095,  420, "00001",         kLarge, kBold,    txtIDB1B0},
  PlacedControl{"chkIDADD1",  CheckBox, "Frame4",   360,   360, 1215,  375, "&ADD 1",        kLarge, kRegular, chkIDADD1},
  PlacedControl{"chkIDLOCK",  CheckBox, "Frame4",  2160,   360, 1215,  375, "&LOCK",         kLarge, kRegular, chkIDLOCK},
  PlacedControl{"cmdIDRead",  Button,   "Frame3",   240,   240, 1455,  495, "&Read",         kLarge, kRegular, cmdIDRead},
  PlacedControl{"cmdIDWrite", Button,   "Frame3",  2040,   240, 1695,  495, "&Write",        kLarge, kRegular, cmdIDWrite},
};
// clang-format on

}  // namespace

// The table as it stands, in the order a front end can create controls so that every container
// exists before the controls placed in it.
std::span<const PlacedControl> ControlLayout() { return kLayout; }

// This relies on the window being the table's first row.
const PlacedControl& WindowLayout() { return kLayout.front(); }

// Returns the first row whose role equals the one asked for, scanning the table from the window
// down.
const PlacedControl& ControlFor(const ControlRole& role) {
  for (const PlacedControl& placed : kLayout) {
    // Without the monostate test, asking for no role would return the window row, which comes
    // first and has no role either; this way it throws.
    if (placed.role == role && !std::holds_alternative<std::monostate>(role)) return placed;
  }
  throw std::logic_error("the window layout has no control for that role");
}

std::string ShownCaption(std::string_view caption) {
  std::string shown(caption);
  // Only the first "&" is dropped: "WG3&1" shows as "WG31", and a caption with no mark comes back
  // unchanged.
  if (const auto mark = shown.find('&'); mark != std::string::npos) shown.erase(mark, 1);
  return shown;
}

char AccessKeyOf(std::string_view caption) {
  const auto mark = caption.find('&');
  // A "&" at the very end marks nothing, so it gives 0 just as a caption without a mark does.
  if (mark == std::string_view::npos || mark + 1 == caption.size()) return 0;
  const char key = caption[mark + 1];
  // Lower-case ASCII letters are raised to upper case, so "&read" and "&Read" both give 'R'.
  // Digits and other characters pass through as they are: "WG3&7" gives '7'.
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

std::vector<const PlacedControl*> TabOrder() {
  std::vector<const PlacedControl*> order;
  const auto& formats = WiegandFormats();
  // The format table is walked backwards, and each option is followed at once by the entries of
  // its own fields. A format's controls are thus visited together, whatever order their rows take
  // in kLayout.
  for (auto format = formats.rbegin(); format != formats.rend(); ++format) {
    order.push_back(&ControlFor(FormatOption{format->index}));
    for (const FormatField& field : format->fields()) order.push_back(&ControlFor(field.entry));
  }
  // Check boxes and buttons come last, in their table order: ADD 1, LOCK, Read, Write.
  for (const PlacedControl& placed : kLayout) {
    if (placed.kind == CheckBox || placed.kind == Button) order.push_back(&placed);
  }
  return order;
}

}  // namespace tarnix
