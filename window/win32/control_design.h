#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "control_layout.h"

namespace tarnix {

// How the layout table becomes plain Win32 controls: the window's style, each
// control's class, styles, place and font at a DPI, and the order they are
// made in. The operator window makes its controls by it, and so does the
// dialog that make bench holds the program against, so the two cannot drift.

// A fixed window: it can be moved and minimised, not resized. It paints
// its background under the frames, which leave their insides to it.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Control identifiers are the row of the layout table after this, clear of
// IDOK and IDCANCEL, which the dialog keyboard sends for Enter away from a
// button and for Escape: neither does anything here.
inline constexpr int kFirstControlId = 100;

// The identifier a control of the layout table is made with.
int ControlId(std::string_view name);

// One control as it is made: its row of the layout table, its identifier,
// class and styles.
struct ControlToMake {
  const PlacedControl* placed;
  int id;
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Every control but the window. The dialog keyboard walks the controls in
// the order they were made, so they come in the tab order, the captions and
// the frames after them all; the first control of each frame starts a group,
// which the arrow keys stay within.
std::vector<ControlToMake> ControlsInMakingOrder();

// The row of the layout table of that name; the table's size for none.
std::size_t RowOf(std::string_view name);

// Where the control lies in the window's client area at dpi: each level of
// the design converts on its own, as nested controls do.
RECT PlaceAt(const PlacedControl& placed, int dpi);

// The designed face at the table's size and weight, at dpi; Windows
// substitutes its nearest face where the designed one is missing.
LOGFONTW DesignedFont(const PlacedControl& placed, int dpi);

}  // namespace tarnix
