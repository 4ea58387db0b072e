/*
 * Turns the layout table into what Win32 needs to make each control: its class, style and id, in
 * making order, and for a given DPI its rectangle and font. Focusable controls come first, in tab
 * order, then captions, then frames. Each id is kFirstControlId plus the control's row in the
 * table, so ControlId finds any control's id from its name alone.
 */
#include "control_design.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "unicode_text.h"

namespace tarnix {

namespace {

struct ControlClass {
  const wchar_t* name;
  DWORD style;
};

// The standard control of each kind. Options are checked by the window, not
// by the control itself, so that a click and a Read take the same path.
ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Frame: return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS};
    case ControlKind::Caption: return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case ControlKind::Option: return {L"BUTTON", BS_RADIOBUTTON};
    case ControlKind::Entry: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP};
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::Window: break;
  }
  // Reached for the window itself, which is no child control.
  throw std::logic_error("the window is not a control inside a container");
}

}  // namespace

std::vector<ControlToMake> ControlsInMakingOrder() {
  std::vector<const PlacedControl*> order = TabOrder();
  for (const ControlKind kind : {ControlKind::Caption, ControlKind::Frame}) {
    for (const PlacedControl& placed : ControlLayout()) {
      if (placed.kind == kind) order.push_back(&placed);
    }
  }
  std::vector<ControlToMake> controls;
  std::string_view frame;
  for (const PlacedControl* placed : order) {
    const ControlClass controlClass = ClassOf(placed->kind);
    DWORD style = WS_CHILD | WS_VISIBLE | controlClass.style;
    // Focusable controls and options are grouped by container: the first one in each new frame
    // gets WS_GROUP, so the arrow keys move among one frame's options only.
    if (controlClass.style & WS_TABSTOP || placed->kind == ControlKind::Option) {
      if (placed->container != frame) style |= WS_GROUP;
      frame = placed->container;
    } else {
      style |= WS_GROUP;  // the arrow keys never move onto a caption or frame
    }
    const DWORD exStyle = placed->kind == ControlKind::Entry ? WS_EX_CLIENTEDGE : 0;
    // The row is the entry's index in the table, as RowOf would find it.
    const auto row = static_cast<int>(placed - ControlLayout().data());
    controls.push_back({placed, kFirstControlId + row, controlClass.name, style, exStyle});
  }
  return controls;
}

std::size_t RowOf(std::string_view name) {
  const auto layout = ControlLayout();
  for (std::size_t row = 0; row < layout.size(); ++row) {
    if (layout[row].name == name) return row;
  }
  // A name not in the table gives the table's size.
  return layout.size();
}

int ControlId(std::string_view name) { return kFirstControlId + static_cast<int>(RowOf(name)); }

RECT PlaceAt(const PlacedControl& placed, int dpi) {
  int left = TwipsToPixels(placed.left, dpi);
  int top = TwipsToPixels(placed.top, dpi);
  // A control inside a frame is placed from the frame's corner, so the frame's offset is added.
  if (placed.container != WindowLayout().name) {
    const PlacedControl& container = ControlLayout()[RowOf(placed.container)];
    left += TwipsToPixels(container.left, dpi);
    top += TwipsToPixels(container.top, dpi);
  }
  return {left, top, left + TwipsToPixels(placed.width, dpi), top + TwipsToPixels(placed.height, dpi)};
}

LOGFONTW DesignedFont(const PlacedControl& placed, int dpi) {
  LOGFONTW description{};
  // A negative height asks GDI for the character height: 8 points at 96 DPI gives 8*96/72 = 10.67,
  // rounded to -11.
  description.lfHeight = -static_cast<LONG>(std::lround(placed.fontPoints * dpi / 72.0));
  description.lfWeight = placed.bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = WideFromUtf8(kDesignedFace);
  // At most LF_FACESIZE-1 characters are copied; the zeroed description keeps the terminator.
  face.copy(description.lfFaceName, LF_FACESIZE - 1);
  return description;
}

}  // namespace tarnix
