#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "control_layout.h"
#include "operator_messages.h"
#include "operator_window.h"
#include "program_setup.h"
#include "unicode_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int showCommand) {
  // Neither the reader library nor a library it needs is ever looked for in
  // the folder the program was started from.
  SetDllDirectoryW(L"");
  // The standard controls in the visual style the manifest asks for.
  INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  // The wide command line as the C runtime splits it, in UTF-8.
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.push_back(tarnix::Utf8FromWide(__wargv[i]));
  tarnix::ProgramOptions options;
  try {
    options = tarnix::WindowOptions(arguments);
  } catch (const std::exception& error) {
    MessageBoxW(nullptr, tarnix::WideFromUtf8(tarnix::SetupNotUnderstood(error).text).c_str(),
                tarnix::WideFromUtf8(tarnix::WindowLayout().caption).c_str(), MB_OK | MB_ICONERROR);
    return 2;
  }

  tarnix::ProgramSetup setup(options);
  tarnix::OperatorWindow window(setup.desk(), [&setup] { return setup.record().path(); });
  ShowWindow(window.handle(), showCommand);
  UpdateWindow(window.handle());
  return window.RunMessageLoop();
}
