// The Windows toolkit's own cost of the operator window, which the program
// is held against: a dialog of the same controls, made by the dialog manager
// from a template built here from the layout table, with the same classes,
// styles and fonts, under the same title and the program's manifest, and
// nothing of the program's own: no commands, no reader, no controls
// interface. The initial format is selected, as the operator window shows
// it.
//
// A template places controls in dialog units of the system font, so a
// control may lie up to half a dialog unit (a pixel at 96 DPI) off the
// program's place for it.
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "control_design.h"
#include "dpi.h"
#include "unicode_text.h"

namespace {

// A DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items, laid out word by word as
// the dialog manager reads them.
class DialogTemplate {
 public:
  DialogTemplate(const RECT& client, std::wstring_view title, std::size_t itemCount) {
    Word(1);  // dlgVer
    Word(0xFFFF);  // signature: the extended template
    Dword(0);  // helpID
    Dword(0);  // exStyle
    Dword(tarnix::kWindowStyle | WS_VISIBLE);  // shown as soon as it is made, as the program shows its window
    Word(static_cast<WORD>(itemCount));
    Rectangle(client);
    Word(0);  // no menu
    Word(0);  // the dialog manager's own window class
    Text(title);
  }

  void Item(const tarnix::ControlToMake& made, const RECT& place) {
    if (words_.size() % 2 != 0) Word(0);  // each item starts on a DWORD
    Dword(0);  // helpID
    Dword(made.exStyle);
    Dword(made.style);
    Rectangle(place);
    Dword(static_cast<DWORD>(made.id));
    Text(made.className);
    Text(tarnix::WideFromUtf8(made.placed->caption));
    Word(0);  // no creation data
  }

  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD word) { words_.push_back(word); }
  void Dword(DWORD dword) {
    Word(LOWORD(dword));
    Word(HIWORD(dword));
  }
  // In dialog units of the system font, the nearest to the pixels.
  void Rectangle(const RECT& pixels) {
    const LONG units = GetDialogBaseUnits();
    const auto across = [units](LONG count) { return static_cast<WORD>(MulDiv(count, 4, LOWORD(units))); };
    const auto down = [units](LONG count) { return static_cast<WORD>(MulDiv(count, 8, HIWORD(units))); };
    Word(across(pixels.left));
    Word(down(pixels.top));
    Word(across(pixels.right - pixels.left));
    Word(down(pixels.bottom - pixels.top));
  }
  void Text(std::wstring_view text) {
    words_.insert(words_.end(), text.begin(), text.end());
    Word(0);
  }

  std::vector<WORD> words_;
};

// The fonts of the layout table at the dialog's DPI, one for each size and
// weight, as the operator window has them.
struct Fonts {
  std::map<std::pair<double, bool>, HFONT> bySizeAndWeight;

  ~Fonts() {
    for (const auto& [key, font] : bySizeAndWeight) DeleteObject(font);
  }

  HFONT For(const tarnix::PlacedControl& placed, int dpi) {
    HFONT& font = bySizeAndWeight[{placed.fontPoints, placed.bold}];
    if (font == nullptr) {
      const LOGFONTW description = tarnix::DesignedFont(placed, dpi);
      font = CreateFontIndirectW(&description);
    }
    return font;
  }
};

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto& fonts = *reinterpret_cast<Fonts*>(lParam);
      const int dpi = tarnix::WindowDpi(dialog);
      for (const tarnix::PlacedControl& placed : tarnix::ControlLayout()) {
        if (placed.fontPoints <= 0) continue;
        SendDlgItemMessageW(dialog, tarnix::ControlId(placed.name), WM_SETFONT,
                            reinterpret_cast<WPARAM>(fonts.For(placed, dpi)), FALSE);
      }
      const tarnix::PlacedControl& initial = tarnix::ControlFor(tarnix::FormatOption{tarnix::kInitialFormat});
      CheckDlgButton(dialog, tarnix::ControlId(initial.name), BST_CHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);  // closed
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  // The system font's dialog units are pixels at the desktop's DPI.
  const int dpi = tarnix::WindowDpi(GetDesktopWindow());
  const tarnix::PlacedControl& design = tarnix::WindowLayout();
  const RECT client{0, 0, tarnix::TwipsToPixels(design.width, dpi), tarnix::TwipsToPixels(design.height, dpi)};
  const std::vector<tarnix::ControlToMake> controls = tarnix::ControlsInMakingOrder();
  DialogTemplate dialog(client, tarnix::WideFromUtf8(design.caption), controls.size());
  for (const tarnix::ControlToMake& made : controls) {
    dialog.Item(made, tarnix::PlaceAt(*made.placed, dpi));
  }
  Fonts fonts;
  DialogBoxIndirectParamW(instance, dialog.Data(), nullptr, &DialogProcedure, reinterpret_cast<LPARAM>(&fonts));
  return 0;
}
