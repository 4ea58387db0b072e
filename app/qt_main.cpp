#include <QApplication>

#include "bound_reader_library.h"
#include "card_journals.h"
#include "operator_window.h"

int main(int argc, char* argv[]) {
  tarnix::PrepareApplication();
  QApplication application(argc, argv);
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.tarnix.Tarnix"));
  tarnix::BoundReaderLibrary reader;
  tarnix::CardJournals journals;
  tarnix::CardDesk desk{reader, journals, {}, {}};
  tarnix::OperatorWindow window(desk);
  window.show();
  return QApplication::exec();
}
