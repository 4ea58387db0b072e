// For information beside the window of the same widgets: the toolkit's floor
// for start-up, an empty window of the operator window's size and title,
// shown the way the program shows its window. Built a second time with one
// text entry, which brings in what any window showing text pays for (fonts,
// text shaping, accessibility) before its controls.
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "control_layout.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const tarnix::PlacedControl& design = tarnix::WindowLayout();
  QWidget window;
  window.setWindowTitle(QString::fromUtf8(design.caption.data(), static_cast<int>(design.caption.size())));
  window.setFixedSize(tarnix::TwipsToPixels(design.width, tarnix::kDesignDpi),
                      tarnix::TwipsToPixels(design.height, tarnix::kDesignDpi));
#if defined(TARNIX_REFERENCE_WITH_ENTRY)
  new QLineEdit(QStringLiteral("00001"), &window);
#endif
  window.show();
  return QApplication::exec();
}
