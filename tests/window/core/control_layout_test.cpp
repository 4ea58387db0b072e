#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "control_layout.h"

namespace tarnix {
namespace {

std::string Str(std::string_view text) { return std::string(text); }

// What a control is for agrees with what it is called and shows: the
// option of WG31 is optIDWG31 captioned "WG31", the entry txtIDWG31 is that
// entry, and so on; every format, entry, box and button has one control.
TEST(ControlLayout, EveryRoleIsTheControlOfThatName) {
  std::set<std::string> roles;
  for (const PlacedControl& placed : ControlLayout()) {
    std::visit(
        [&](const auto& role) {
          using Role = std::decay_t<decltype(role)>;
          if constexpr (std::is_same_v<Role, FormatOption>) {
            EXPECT_EQ(placed.kind, ControlKind::Option);
            EXPECT_EQ(ShownCaption(placed.caption), FormatAt(role.format).name);
            EXPECT_EQ(Str(placed.name), "optID" + Str(FormatAt(role.format).name));
          } else if constexpr (std::is_same_v<Role, EntryId>) {
            EXPECT_EQ(placed.kind, ControlKind::Entry);
            EXPECT_EQ(placed.name, EntryName(role));
          } else if constexpr (std::is_same_v<Role, CheckBoxId>) {
            EXPECT_EQ(placed.kind, ControlKind::CheckBox);
          } else if constexpr (std::is_same_v<Role, ButtonId>) {
            EXPECT_EQ(placed.kind, ControlKind::Button);
          } else {
            EXPECT_TRUE(placed.kind == ControlKind::Window || placed.kind == ControlKind::Frame ||
                        placed.kind == ControlKind::Caption)
                << placed.name;
          }
          if (!std::is_same_v<Role, std::monostate>) {
            EXPECT_TRUE(roles.insert(Str(placed.name)).second) << placed.name;
          }
        },
        placed.role);
  }
  EXPECT_EQ(roles.size(), kFormatCount + kEntryCount + kCheckBoxCount + kButtonCount);
  EXPECT_EQ(ControlFor(CheckBoxId::chkIDADD1).name, "chkIDADD1");
  EXPECT_EQ(ControlFor(CheckBoxId::chkIDLOCK).name, "chkIDLOCK");
  EXPECT_EQ(ShownCaption(ControlFor(ButtonId::cmdIDRead).caption), "Read");
  EXPECT_EQ(ShownCaption(ControlFor(ButtonId::cmdIDWrite).caption), "Write");
}

// Alt and a key press one control only: every key the captions mark is a
// letter or digit of the caption as shown, and no two controls share one.
// The buttons and boxes each have one, and every option whose last digit
// no other option shares.
TEST(ControlLayout, AccessKeysAreTheirCaptionsOwnAndNeverShared) {
  const std::map<std::string, char> expected = {
      {"cmdIDRead", 'R'}, {"cmdIDWrite", 'W'}, {"chkIDADD1", 'A'}, {"chkIDLOCK", 'L'},
      {"optIDWG26", '6'}, {"optIDWG28", '8'},  {"optIDWG29", '9'}, {"optIDWG30", '0'},
      {"optIDWG31", '1'}, {"optIDWG32", '2'},  {"optIDWG33", '3'}, {"optIDWG34", '4'},
      {"optIDWG35", '5'}, {"optIDWG37", '7'},
  };
  std::map<std::string, char> keys;
  std::set<char> used;
  for (const PlacedControl& placed : ControlLayout()) {
    const char key = AccessKeyOf(placed.caption);
    if (key == 0) continue;
    keys[Str(placed.name)] = key;
    EXPECT_TRUE(used.insert(key).second) << placed.name << " shares Alt+" << key;
    EXPECT_NE(ShownCaption(placed.caption).find(key), std::string::npos) << placed.name;
  }
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(ShownCaption("WG2&6"), "WG26");
  EXPECT_EQ(AccessKeyOf("&ADD 1"), 'A');
  EXPECT_EQ(AccessKeyOf("&read"), 'R');
  EXPECT_EQ(AccessKeyOf("WG27"), 0);
}

TEST(ControlLayout, ContainersComeBeforeWhatTheyHold) {
  std::set<std::string_view> seen;
  for (const PlacedControl& placed : ControlLayout()) {
    if (placed.kind != ControlKind::Window) {
      EXPECT_TRUE(seen.count(placed.container)) << placed.name;
    }
    seen.insert(placed.name);
  }
  EXPECT_EQ(WindowLayout().name, "frmRW");
  EXPECT_EQ(WindowLayout().caption, "Tarnix V2");
}

TEST(ControlLayout, TabRunsDownTheLeftColumnThenTheRight) {
  std::vector<std::string> order;
  for (const PlacedControl* placed : TabOrder()) order.push_back(Str(placed->name));
  const std::vector<std::string> expected = {
      "optIDWG37", "txtIDWG371", "txtIDWG372", "optIDWG36", "txtIDWG36", "optIDWG35", "txtIDWG35",
      "optIDWG34", "txtIDWG34",  "optIDWG33",  "txtIDWG33", "optIDWG32", "txtIDWG32", "optIDWG31",
      "txtIDWG31", "optIDWG30",  "txtIDWG30",  "optIDWG29", "txtIDWG29", "optIDWG28", "txtIDWG28",
      "optIDWG27", "txtIDWG27",  "optIDWG26",  "txtIDB2",   "txtIDB1B0", "chkIDADD1", "chkIDLOCK",
      "cmdIDRead", "cmdIDWrite"};
  EXPECT_EQ(order, expected);
}

// 1440 twips an inch, partial pixels dropped: 561 x 372 pixels at 96 DPI,
// 841 x 558 at 144.
TEST(ControlLayout, TwipsBecomePixelsAtTheScreensDpi) {
  const struct {
    int twips;
    int dpi;
    int pixels;
  } cases[] = {{8415, 96, 561}, {5580, 96, 372}, {8415, 144, 841}, {5580, 144, 558},
               {15, 96, 1},     {14, 96, 0},     {1095, 120, 91},  {135, 144, 13}};
  for (const auto& c : cases) EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
}

}  // namespace
}  // namespace tarnix
