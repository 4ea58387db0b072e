#include <windows.h>

#include <commctrl.h>

#include "bound_reader_library.h"
#include "card_journals.h"
#include "operator_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // Neither the reader library nor a library it needs is ever looked for in
  // the folder the program was started from.
  SetDllDirectoryW(L"");
  // The standard controls in the visual style the manifest asks for.
  INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  tarnix::BoundReaderLibrary reader;
  tarnix::CardJournals journals;
  tarnix::CardDesk desk{reader, journals, {}, {}};
  tarnix::OperatorWindow window(desk);
  ShowWindow(window.handle(), showCommand);
  UpdateWindow(window.handle());
  return window.RunMessageLoop();
}
