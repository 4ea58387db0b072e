#include <windows.h>

#include <commctrl.h>

#include "operator_window.h"
#include "program_setup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // Neither the reader library nor a library it needs is ever looked for in
  // the folder the program was started from.
  SetDllDirectoryW(L"");
  // The standard controls in the visual style the manifest asks for.
  INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  tarnix::ProgramSetup setup({});
  tarnix::OperatorWindow window(setup.desk());
  ShowWindow(window.handle(), showCommand);
  UpdateWindow(window.handle());
  return window.RunMessageLoop();
}
