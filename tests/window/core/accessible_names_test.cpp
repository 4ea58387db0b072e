#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "accessible_names.h"
#include "operator_messages.h"
#include "range_error.h"
#include "write_block.h"

namespace tarnix {
namespace {

const PlacedControl& Named(std::string_view name) {
  for (const PlacedControl& placed : ControlLayout()) {
    if (placed.name == name) return placed;
  }
  throw std::logic_error("no control " + std::string(name));
}

// What a screen reader reads for a spread of controls: each entry by its
// format and field with the range it accepts, each frame by what it
// groups, everything else by its caption.
TEST(AccessibleNames, NameAndDescriptionOfEachKindOfControl) {
  const struct {
    std::string_view control;
    std::string name;
    std::string description;
  } cases[] = {
      {"frmRW", "Tarnix V2", ""},
      {"Frame1", "Formats", ""},
      {"Frame4", "Write options", ""},
      {"Frame3", "Commands", ""},
      {"txtIDB2", "WG26 facility byte", "0~255"},
      {"txtIDB1B0", "WG26 card number", "0~65535"},
      {"txtIDWG27", "WG27 number", "0~34359738367"},
      {"txtIDWG36", "WG36 number", "0~34359738367"},
      {"txtIDWG371", "WG37 facility", "0~65535"},
      {"txtIDWG372", "WG37 card number", "0~524287"},
      // By the caption as shown, without the mark of its access key.
      {"optIDWG31", "WG31", ""},
      {"optIDWG27", "WG27", ""},
      {"chkIDADD1", "ADD 1", ""},
      {"cmdIDWrite", "Write", ""},
      {"Label1", "0~255", ""},
  };
  for (const auto& c : cases) {
    const AccessibleText text = AccessibleTextOf(Named(c.control));
    EXPECT_EQ(text.name, c.name) << c.control;
    EXPECT_EQ(text.description, c.description) << c.control;
  }
}

// A screen reader tells the window, its groups and everything Tab reaches
// apart by name alone.
TEST(AccessibleNames, EveryControlThatTakesTheFocusHasANameOfItsOwn) {
  std::vector<const PlacedControl*> named = TabOrder();
  for (const PlacedControl& placed : ControlLayout()) {
    if (placed.kind == ControlKind::Window || placed.kind == ControlKind::Frame) named.push_back(&placed);
  }
  std::set<std::string> names;
  for (const PlacedControl* placed : named) {
    const std::string name = AccessibleTextOf(*placed).name;
    EXPECT_FALSE(name.empty()) << placed->name;
    EXPECT_TRUE(names.insert(name).second) << placed->name << " shares its name " << name;
  }
}

// The range message names the entry at fault, which then has the focus: it
// must speak of it by the name and range the screen reader announces there.
TEST(AccessibleNames, TheRangeMessageNamesTheEntryAsItIsAnnounced) {
  for (const WiegandFormat& format : WiegandFormats()) {
    for (const FormatField& field : format.fields()) {
      SCOPED_TRACE(EntryName(field.entry));
      std::vector<std::string> texts(format.fields().size(), "0");
      texts[static_cast<std::size_t>(&field - format.fields().data())] = std::to_string(field.acceptedMax + 1);
      const std::vector<std::string_view> views(texts.begin(), texts.end());
      try {
        EncodeWriteBlock(format.index, false, views);
        ADD_FAILURE() << "a number above the accepted range was packed";
      } catch (const RangeError& error) {
        const AccessibleText text = AccessibleTextOf(ControlFor(field.entry));
        const std::string message = NumberOutOfRange(error).text;
        EXPECT_TRUE(message.starts_with("The " + text.name + " accepts only " + text.description + ";")) << message;
      }
    }
  }
}

}  // namespace
}  // namespace tarnix
