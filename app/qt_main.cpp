#include <QApplication>

#include "operator_window.h"
#include "program_setup.h"

int main(int argc, char* argv[]) {
  tarnix::PrepareApplication();
  QApplication application(argc, argv);
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.tarnix.Tarnix"));
  tarnix::ProgramSetup setup({});
  tarnix::OperatorWindow window(setup.desk());
  window.show();
  return QApplication::exec();
}
