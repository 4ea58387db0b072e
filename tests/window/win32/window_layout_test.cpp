// The Win32 window as built, at the DPI of the desktop it runs on
// (TARNIX_EXPECTED_DPI, 96 unless set): every control of the layout table in
// its place, lettered as designed, nothing clipped; its initial state; and
// the dialog keyboard.

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "reader_folder.h"
#include "shown_window.h"

namespace tarnix {
namespace {

int ExpectedDpi() {
  const char* dpi = std::getenv("TARNIX_EXPECTED_DPI");
  return dpi != nullptr ? std::atoi(dpi) : 96;
}

std::string ClassName(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return Utf8FromWide(name);
}

// Where the control lies in the window's client area, in pixels.
RECT PlaceInWindow(HWND control, HWND window) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Where the design puts it at dpi: each level of containers converted on its
// own, as nested controls are.
RECT DesignedPlace(const PlacedControl& placed, int dpi) {
  int left = TwipsToPixels(placed.left, dpi);
  int top = TwipsToPixels(placed.top, dpi);
  if (placed.container != WindowLayout().name) {
    for (const PlacedControl& container : ControlLayout()) {
      if (container.name == placed.container) {
        left += TwipsToPixels(container.left, dpi);
        top += TwipsToPixels(container.top, dpi);
      }
    }
  }
  return {left, top, left + TwipsToPixels(placed.width, dpi), top + TwipsToPixels(placed.height, dpi)};
}

struct ClassAndStyle {
  const char* className;
  LONG_PTR buttonStyle;  // the BS_ type of a button, else -1
};

ClassAndStyle Expected(ControlKind kind) {
  switch (kind) {
    case ControlKind::Frame: return {"Button", BS_GROUPBOX};
    case ControlKind::Caption: return {"Static", -1};
    case ControlKind::Option: return {"Button", BS_RADIOBUTTON};
    case ControlKind::Entry: return {"Edit", -1};
    case ControlKind::CheckBox: return {"Button", BS_AUTOCHECKBOX};
    case ControlKind::Button: return {"Button", BS_PUSHBUTTON};
    case ControlKind::Window: break;
  }
  return {"", -1};
}

bool SameClass(const std::string& actual, const std::string& expected) {
  return _stricmp(actual.c_str(), expected.c_str()) == 0;
}

std::vector<const PlacedControl*> Controls() {
  std::vector<const PlacedControl*> controls;
  for (const PlacedControl& placed : ControlLayout()) {
    if (placed.kind != ControlKind::Window) controls.push_back(&placed);
  }
  return controls;
}

class WindowLayoutTest : public ::testing::Test {
 protected:
  ShownWindow shown;
  const int dpi = ExpectedDpi();
};

TEST_F(WindowLayoutTest, WindowAsDesignedAtTheDesktopsDpi) {
  ASSERT_EQ(shown.window.Dpi(), dpi);
  EXPECT_EQ(WindowText(shown.window.handle()), "Tarnix V2");
  RECT client;
  GetClientRect(shown.window.handle(), &client);
  // 8415 x 5580 twips: 561 x 372 pixels at 96 DPI, 841 x 558 at 144.
  const std::map<int, SIZE> designed = {{96, {561, 372}}, {144, {841, 558}}};
  ASSERT_TRUE(designed.count(dpi)) << dpi;
  EXPECT_EQ(client.right, designed.at(dpi).cx);
  EXPECT_EQ(client.bottom, designed.at(dpi).cy);
  // A few controls against the design in pixels, worked out by hand rather
  // than from the table: a frame, an entry and a button inside a frame.
  const std::map<int, std::map<std::string, RECT>> places = {
      {96, {{"Frame3", {288, 296, 553, 361}}, {"txtIDWG372", {192, 40, 265, 70}}, {"cmdIDWrite", {424, 312, 537, 345}}}},
      {144, {{"Frame3", {432, 444, 829, 541}}, {"txtIDWG372", {288, 60, 397, 105}}, {"cmdIDWrite", {636, 468, 805, 517}}}},
  };
  for (const auto& [name, expected] : places.at(dpi)) {
    const RECT place = PlaceInWindow(shown.Find(name), shown.window.handle());
    EXPECT_TRUE(EqualRect(&place, &expected)) << name << " at " << place.left << "," << place.top << " to "
                                              << place.right << "," << place.bottom;
  }
  // A fixed window: moved and minimised, never resized.
  const LONG_PTR style = GetWindowLongPtrW(shown.window.handle(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
}

// Every control of the table in its place, of its class and style, with its
// caption and its font, as the window is laid out at dpi.
void ExpectEveryControlAsDesigned(ShownWindow& shown, int dpi) {
  for (const PlacedControl* placed : Controls()) {
    SCOPED_TRACE(std::string(placed->name));
    HWND control = shown.Find(std::string(placed->name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), shown.window.handle());
    const ClassAndStyle expected = Expected(placed->kind);
    EXPECT_TRUE(SameClass(ClassName(control), expected.className)) << ClassName(control);
    if (expected.buttonStyle >= 0) {
      EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK, expected.buttonStyle);
    }
    const RECT place = PlaceInWindow(control, shown.window.handle());
    const RECT designed = DesignedPlace(*placed, dpi);
    EXPECT_EQ(place.left, designed.left);
    EXPECT_EQ(place.top, designed.top);
    EXPECT_EQ(place.right, designed.right);
    EXPECT_EQ(place.bottom, designed.bottom);
    EXPECT_EQ(WindowText(control), placed->caption);
    if (placed->fontPoints > 0) {
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
      EXPECT_EQ(Utf8FromWide(font.lfFaceName), kDesignedFace);
      EXPECT_EQ(font.lfHeight, -std::lround(placed->fontPoints * dpi / 72.0));
      EXPECT_EQ(font.lfWeight, placed->bold ? FW_BOLD : FW_NORMAL);
    }
  }
}

SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

TEST_F(WindowLayoutTest, EveryControlFollowsTheLayout) { ExpectEveryControlAsDesigned(shown, dpi); }

// Dragged to a monitor of another scale and back, as Windows does it: it
// asks the window's size at the new DPI, then tells the new DPI with a
// place of that size. Each time the window goes where Windows suggests, its
// client area is the design's, exactly (even where the frame does not scale
// as its metrics say, as under Wine), and every control is laid out again
// with fonts of the new DPI.
TEST_F(WindowLayoutTest, LaidOutAgainAtEachNewDpi) {
  HWND window = shown.window.handle();
  const SIZE designedClient = ClientSize(window);
  for (const int newDpi : {dpi == 96 ? 144 : 96, dpi}) {
    SCOPED_TRACE(newDpi);
    SIZE size{};
    ASSERT_TRUE(SendMessageW(window, 0x02E4 /* WM_GETDPISCALEDSIZE */, newDpi, reinterpret_cast<LPARAM>(&size)));
    RECT suggested{40, 30, 40 + size.cx, 30 + size.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
    shown.Pump();

    EXPECT_EQ(shown.window.Dpi(), newDpi);
    RECT placed;
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, suggested.left);
    EXPECT_EQ(placed.top, suggested.top);
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, TwipsToPixels(WindowLayout().width, newDpi));
    EXPECT_EQ(client.cy, TwipsToPixels(WindowLayout().height, newDpi));
    ExpectEveryControlAsDesigned(shown, newDpi);
  }
  const SIZE back = ClientSize(window);
  EXPECT_EQ(back.cx, designedClient.cx);
  EXPECT_EQ(back.cy, designedClient.cy);
}

// The designed face, as Windows has it, must not cut off any caption or
// initial text.
TEST_F(WindowLayoutTest, EveryCaptionFitsItsBox) {
  const int checkMark = MulDiv(13 + 6, dpi, 96);  // the box or circle of an option or check box, and its gap
  const int buttonEdges = MulDiv(2 * 3, dpi, 96);
  for (const PlacedControl* placed : Controls()) {
    if (placed->caption.empty()) continue;
    SCOPED_TRACE(std::string(placed->name));
    HWND control = shown.Find(std::string(placed->name));
    RECT area;
    GetClientRect(control, &area);
    switch (placed->kind) {
      case ControlKind::Entry: {
        const LRESULT margins = SendMessageW(control, EM_GETMARGINS, 0, 0);
        area.left += LOWORD(margins);
        area.right -= HIWORD(margins);
        break;
      }
      case ControlKind::Option:
      case ControlKind::CheckBox: area.left += checkMark; break;
      case ControlKind::Button: InflateRect(&area, -buttonEdges, -buttonEdges); break;
      default: break;
    }
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // As drawn: without the mark of the access key, which is underlined.
    const std::wstring text = WideFromUtf8(ShownCaption(placed->caption));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    // Measured in the designed face, as Windows has it, never in a face
    // Wine fell back to (see tests/wine/prefix.sh).
    EXPECT_EQ(Utf8FromWide(face), kDesignedFace);
    EXPECT_LE(extent.cx, area.right - area.left) << placed->caption << " in " << Utf8FromWide(face);
    EXPECT_LE(extent.cy, area.bottom - area.top) << placed->caption << " in " << Utf8FromWide(face);
  }
}

TEST_F(WindowLayoutTest, InitialState) {
  for (const PlacedControl& placed : ControlLayout()) {
    if (const auto* option = std::get_if<FormatOption>(&placed.role)) {
      EXPECT_EQ(shown.IsChecked(std::string(placed.name)), option->format == kInitialFormat) << placed.name;
    }
  }
  EXPECT_TRUE(shown.IsChecked("optIDWG26"));
  EXPECT_FALSE(shown.IsChecked("chkIDADD1"));
  EXPECT_FALSE(shown.IsChecked("chkIDLOCK"));
  EXPECT_EQ(shown.Texts(), cases::kInitialTexts);
  // Entries take text of any length.
  for (const auto& [entry, text] : cases::kInitialTexts) {
    EXPECT_GE(static_cast<unsigned long>(SendMessageW(shown.Find(entry), EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEUL);
  }
  // Typed past an edit's default limit (30,000 characters in Wine, which
  // runs this test), which setting the text directly ignores.
  HWND edit = shown.Find("txtIDWG27");
  const std::wstring lead(29998, L'7');
  SetWindowTextW(edit, lead.c_str());
  SendMessageW(edit, EM_SETSEL, lead.size(), lead.size());
  for (int typed = 0; typed < 4; ++typed) SendMessageW(edit, WM_CHAR, L'8', 1);
  EXPECT_EQ(shown.Text("txtIDWG27"), Utf8FromWide(lead + L"8888"));
}

TEST_F(WindowLayoutTest, OptionsFormOneExclusiveGroup) {
  for (const PlacedControl& selected : ControlLayout()) {
    if (selected.kind != ControlKind::Option) continue;
    shown.Click(std::string(selected.name));
    for (const PlacedControl& other : ControlLayout()) {
      if (other.kind == ControlKind::Option) {
        EXPECT_EQ(shown.IsChecked(std::string(other.name)), other.name == selected.name)
            << selected.name << " clicked, " << other.name;
      }
    }
  }
}

// The names of the controls Tab visits from the focus, n times.
std::vector<std::string> Tabbing(ShownWindow& shown, std::size_t times, bool backwards) {
  std::vector<std::string> visited;
  for (std::size_t i = 0; i < times; ++i) {
    shown.Key(VK_TAB, backwards);
    visited.push_back(shown.Focused());
  }
  return visited;
}

// The controls are stacked in the tab order both windows share; Tab stops
// at each of them, at the options only on the selected one (the Windows
// convention), and goes round.
TEST_F(WindowLayoutTest, TabRunsThroughTheTabOrder) {
  std::vector<std::string> stacked;
  for (HWND child = GetWindow(shown.window.handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string className = ClassName(child);
    const LONG_PTR type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
    if (SameClass(className, "Static") || (SameClass(className, "Button") && type == BS_GROUPBOX)) continue;
    for (const PlacedControl& placed : ControlLayout()) {
      if (shown.window.Control(placed.name) == child) stacked.emplace_back(placed.name);
    }
  }
  std::vector<std::string> order;
  std::vector<std::string> stops;
  for (const PlacedControl* placed : TabOrder()) {
    order.emplace_back(placed->name);
    if (placed->kind != ControlKind::Option || shown.IsChecked(std::string(placed->name))) {
      stops.emplace_back(placed->name);
    }
  }
  EXPECT_EQ(stacked, order);

  // The window opens with the first stop focused.
  EXPECT_EQ(shown.Focused(), stops.front());
  std::vector<std::string> round(stops.begin() + 1, stops.end());
  round.push_back(stops.front());
  EXPECT_EQ(Tabbing(shown, stops.size(), false), round);
  std::vector<std::string> back(stops.rbegin(), stops.rend());
  EXPECT_EQ(Tabbing(shown, stops.size(), true), back);
  // After another format is chosen, Tab stops at its option instead.
  shown.Click("optIDWG33");
  SetFocus(shown.Find("txtIDWG34"));
  EXPECT_EQ(Tabbing(shown, 1, false), std::vector<std::string>{"optIDWG33"});
}

// The arrow keys move among the options, in the tab order and round, and
// select the one they reach; Space works the focused box or button.
TEST(WindowKeyboardTest, ArrowsWithinTheOptionsAndSpaceOnBoxesAndButtons) {
  RecordingReaderFolder folder;
  ShownWindow shown(folder.Location());
  SetFocus(shown.Find("optIDWG26"));
  const struct {
    WPARAM key;
    const char* reached;
  } moves[] = {{VK_DOWN, "optIDWG37"}, {VK_RIGHT, "optIDWG36"}, {VK_UP, "optIDWG37"}, {VK_LEFT, "optIDWG26"},
               {VK_UP, "optIDWG27"}};
  for (const auto& move : moves) {
    shown.Key(move.key);
    EXPECT_EQ(shown.Focused(), move.reached);
    EXPECT_TRUE(shown.IsChecked(move.reached)) << move.reached;
  }

  SetFocus(shown.Find("chkIDLOCK"));
  shown.Key(VK_SPACE);
  EXPECT_TRUE(shown.IsChecked("chkIDLOCK"));
  SetFocus(shown.Find("cmdIDRead"));
  shown.Key(VK_SPACE);
  EXPECT_EQ(folder.view().CallNames(), (std::vector<std::string>{"MF_Getsnr", "ControlBuzzer"}));
}

}  // namespace
}  // namespace tarnix
