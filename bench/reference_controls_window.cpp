// The toolkit's own cost of the operator window, which the program is held
// against: the same widgets of the layout table, with the same geometry,
// fonts and captions, in a window of the same size and title, shown the same
// way, and nothing of the program's own: no commands, no reader, no controls
// interface. The initial format is selected, as the operator window shows
// it.
#include <map>
#include <stdexcept>
#include <string_view>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "control_layout.h"
#include "control_look.h"

namespace {

using tarnix::ControlKind;

// The widget of each kind the operator window makes.
QWidget* NewWidget(const tarnix::PlacedControl& placed, QWidget* container) {
  const QString caption = tarnix::ToQString(placed.caption);
  switch (placed.kind) {
    case ControlKind::Frame: return new QGroupBox(container);
    case ControlKind::Caption: {
      auto* label = new QLabel(caption, container);
      label->setAlignment(tarnix::kCaptionAlignment);
      return label;
    }
    case ControlKind::Option: {
      auto* option = new QRadioButton(caption, container);
      option->setChecked(placed.role == tarnix::ControlRole{tarnix::FormatOption{tarnix::kInitialFormat}});
      return option;
    }
    case ControlKind::Entry: return new QLineEdit(caption, container);
    case ControlKind::CheckBox: return new QCheckBox(caption, container);
    case ControlKind::Button: return new QPushButton(caption, container);
    case ControlKind::Window: break;
  }
  throw std::logic_error("the window is not a control inside a container");
}

}  // namespace

int main(int argc, char* argv[]) {
  tarnix::PrepareApplication();
  QApplication application(argc, argv);
  const tarnix::PlacedControl& design = tarnix::WindowLayout();
  QWidget window;
  window.setWindowTitle(tarnix::ToQString(design.caption));
  window.setFixedSize(tarnix::LogicalGeometry(design).size());
  std::map<std::string_view, QWidget*> containers{{design.name, &window}};
  for (const tarnix::PlacedControl& placed : tarnix::ControlLayout()) {
    if (placed.kind == ControlKind::Window) continue;
    QWidget* control = NewWidget(placed, containers.at(placed.container));
    control->setGeometry(tarnix::LogicalGeometry(placed));
    if (placed.fontPoints > 0) control->setFont(tarnix::ControlFont(placed));
    if (placed.kind == ControlKind::Frame) containers[placed.name] = control;
  }
  window.show();
  return QApplication::exec();
}
