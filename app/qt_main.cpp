#include <QApplication>
#include <QMessageBox>

#include <string>
#include <vector>

#include "control_layout.h"
#include "operator_messages.h"
#include "operator_window.h"
#include "program_setup.h"

int main(int argc, char* argv[]) {
  tarnix::PrepareApplication();
  QApplication application(argc, argv);
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.tarnix.Tarnix"));

  // What Qt left of the command line, after its own options.
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
  tarnix::ProgramOptions options;
  try {
    options = tarnix::WindowOptions(arguments);
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, tarnix::ToQString(tarnix::WindowLayout().caption),
                          QString::fromStdString(tarnix::SetupNotUnderstood(error).text));
    return 2;
  }

  tarnix::ProgramSetup setup(options);
  tarnix::OperatorWindow window(setup.desk(), [&setup] { return setup.record().path(); });
  window.show();
  return QApplication::exec();
}
