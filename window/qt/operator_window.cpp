#include "operator_window.h"

#include <limits>
#include <map>
#include <stdexcept>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "accessible_names.h"
#include "button_command.h"
#include "control_look.h"
#include "open_in_default_program.h"

namespace tarnix {

namespace {

// Opens the card record from anywhere in the window, the focus in an entry
// too: Qt's entries edit with no Ctrl+O of their own, and every access key
// is an Alt key.
const QKeySequence kOpenRecordShortcut(QStringLiteral("Ctrl+O"));

// Names the control and describes it, for screen readers, as the core has
// it.
void SetAccessibleText(QWidget* control, const PlacedControl& placed) {
  const AccessibleText text = AccessibleTextOf(placed);
  control->setAccessibleName(ToQString(text.name));
  control->setAccessibleDescription(ToQString(text.description));
}

// A plain widget as a window is a "filler" to a screen reader; ours is the
// program's window and says so.
QAccessibleInterface* AccessibleOperatorWindow(const QString& className, QObject* object) {
  if (className != QLatin1String(OperatorWindow::staticMetaObject.className()) || !object->isWidgetType()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

OperatorWindow::OperatorWindow(CardDesk& desk, CardRecordPlace record, QWidget* parent)
    : QWidget(parent),
      commands_(desk, *this),
      record_(std::move(record)),
      fileOpener_(OpenInDefaultProgram),
      formatOptions_(new QButtonGroup(this)),
      heldKeys_(new HeldKeyFilter(this)),
      commandButtons_(new CommandButtonFilter([this] { return commands_.Running(); }, this)) {
  // Once in the process, before a screen reader first asks for the window.
  static const bool exposedAsWindow = (QAccessible::installFactory(AccessibleOperatorWindow), true);
  Q_UNUSED(exposedAsWindow)
  formatOptions_->setExclusive(true);
  CreateControls();
  SetTabOrder();
  AddOpenRecordAction();
  Select(kInitialFormat);
}

// The window's one action: in the context menu of its background, that is
// of every control but the entries (which keep their own menu and hand the
// window none), and on its shortcut. A screen reader announces it with its
// shortcut as the menu shows it.
void OperatorWindow::AddOpenRecordAction() {
  auto* action = new QAction(ToQString(kOpenRecordCaption), this);
  action->setObjectName(QStringLiteral("actOpenRecord"));
  action->setShortcut(kOpenRecordShortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, [this] { RunOpenRecordCommand(record_, fileOpener_, *this); });
  addAction(action);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void OperatorWindow::CreateControls() {
  std::map<std::string_view, QWidget*> containers;
  for (const PlacedControl& placed : ControlLayout()) {
    if (placed.kind == ControlKind::Window) {
      setObjectName(ToQString(placed.name));
      setWindowTitle(ToQString(placed.caption));
      setFixedSize(LogicalGeometry(placed).size());
      SetAccessibleText(this, placed);
      containers[placed.name] = this;
      continue;
    }
    const auto container = containers.find(placed.container);
    if (container == containers.end()) throw std::logic_error("a control is laid out before its container");
    QWidget* control = NewControl(placed, container->second);
    control->setObjectName(ToQString(placed.name));
    control->setGeometry(LogicalGeometry(placed));
    if (placed.fontPoints > 0) control->setFont(ControlFont(placed));
    SetAccessibleText(control, placed);
    if (control->focusPolicy() != Qt::NoFocus) control->installEventFilter(heldKeys_);
    if (placed.kind == ControlKind::Frame) containers[placed.name] = control;
  }
}

// Makes the control of its kind and keeps it by what it is for.
QWidget* OperatorWindow::NewControl(const PlacedControl& placed, QWidget* container) {
  const QString caption = ToQString(placed.caption);
  return std::visit(
      Overloaded{
          [&](std::monostate) -> QWidget* {
            if (placed.kind == ControlKind::Frame) return new QGroupBox(container);
            auto* label = new QLabel(caption, container);
            label->setAlignment(kCaptionAlignment);
            return label;
          },
          [&](FormatOption option) -> QWidget* {
            auto* button = new QRadioButton(caption, container);
            formatOptions_->addButton(button, option.format);
            options_.at(option.format) = button;
            return button;
          },
          [&](EntryId entry) -> QWidget* {
            auto* edit = new QLineEdit(caption, container);
            edit->setMaxLength(std::numeric_limits<int>::max());
            entries_.at(static_cast<std::size_t>(entry)) = edit;
            return edit;
          },
          [&](CheckBoxId box) -> QWidget* {
            auto* check = new QCheckBox(caption, container);
            checkBoxes_.at(static_cast<std::size_t>(box)) = check;
            return check;
          },
          [&](ButtonId id) -> QWidget* {
            auto* button = new QPushButton(caption, container);
            // Pressed with Space, as Qt presses a button outside a dialog;
            // Enter would press it at every repeat of a held key.
            button->setAutoDefault(false);
            button->installEventFilter(commandButtons_);
            connect(button, &QPushButton::clicked, this, [this, id] { commands_.Press(id); });
            buttons_.at(static_cast<std::size_t>(id)) = button;
            return button;
          },
      },
      placed.role);
}

QWidget* OperatorWindow::ControlOf(const PlacedControl& placed) const {
  return std::visit(Overloaded{
                        [](std::monostate) -> QWidget* { return nullptr; },
                        [this](FormatOption option) -> QWidget* { return options_.at(option.format); },
                        [this](EntryId entry) -> QWidget* { return entries_.at(static_cast<std::size_t>(entry)); },
                        [this](CheckBoxId box) -> QWidget* { return checkBoxes_.at(static_cast<std::size_t>(box)); },
                        [this](ButtonId id) -> QWidget* { return buttons_.at(static_cast<std::size_t>(id)); },
                    },
                    placed.role);
}

void OperatorWindow::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const PlacedControl* placed : TabOrder()) {
    QWidget* next = ControlOf(*placed);
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
}

void OperatorWindow::SetMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

void OperatorWindow::SetQuestionSink(QuestionSink sink) { questionSink_ = std::move(sink); }

void OperatorWindow::SetFileOpener(FileOpener opener) { fileOpener_ = std::move(opener); }

std::string OperatorWindow::EntryText(EntryId entry) const {
  return entries_.at(static_cast<std::size_t>(entry))->text().toStdString();
}

void OperatorWindow::SetEntryText(EntryId entry, const std::string& text) {
  entries_.at(static_cast<std::size_t>(entry))->setText(QString::fromStdString(text));
}

bool OperatorWindow::IsSelected(FormatIndex format) const { return options_.at(format)->isChecked(); }

void OperatorWindow::Select(FormatIndex format) { options_.at(format)->setChecked(true); }

bool OperatorWindow::IsTicked(CheckBoxId box) const {
  return checkBoxes_.at(static_cast<std::size_t>(box))->isChecked();
}

void OperatorWindow::ShowMessage(const OperatorMessage& message) {
  if (messageSink_) {
    messageSink_(message);
    return;
  }
  const QString text = QString::fromStdString(message.text);
  if (message.kind == MessageKind::Warning) {
    QMessageBox::warning(this, windowTitle(), text);
  } else if (message.kind == MessageKind::Information) {
    QMessageBox::information(this, windowTitle(), text);
  } else {
    QMessageBox::critical(this, windowTitle(), text);
  }
}

bool OperatorWindow::Ask(const OperatorMessage& question) {
  if (questionSink_) return questionSink_(question);
  return QMessageBox::question(this, windowTitle(), QString::fromStdString(question.text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// What the window system sent while the command ran waits in Qt's queue;
// handled now, a click among it finds the command still running.
void OperatorWindow::HandleWaitingInput() { QCoreApplication::processEvents(); }

// Input stays in Qt's queue for HandleWaitingInput.
void OperatorWindow::DrawWhileWaiting() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void OperatorWindow::FocusEntry(EntryId entry) {
  QLineEdit* edit = entries_.at(static_cast<std::size_t>(entry));
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

}  // namespace tarnix
