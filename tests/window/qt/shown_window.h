#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QTimer>

#include "bound_reader_library.h"
#include "command_cases.h"
#include "findings.h"
#include "recorded_desk.h"
#include "operator_window.h"

namespace tarnix {

// Counts the paint events of the controls it watches.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

inline QString Str(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The window as the program makes it, on the reader library it binds by
// name from the given place, shown, with every message it would show kept
// instead of opening a message box. Driven through its controls, found by
// their names, as an operator drives it.
struct ShownWindow {
  BoundReaderLibrary reader;
  RecordedDesk recorded;
  KeptJournal& journal = recorded.journal();
  OperatorWindow window{recorded.desk(), recorded.place()};
  std::vector<OperatorMessage> messages;
  // Every question asked, and the answer each gets.
  std::vector<OperatorMessage> questions;
  bool answer = false;

  explicit ShownWindow(ReaderLibraryLocation location = DefaultReaderLibraryLocation(),
                       std::optional<std::filesystem::path> recordPath = std::nullopt)
      : reader(std::move(location)), recorded(reader, std::move(recordPath)) {
    window.SetMessageSink([this](const OperatorMessage& message) { messages.push_back(message); });
    window.SetQuestionSink([this](const OperatorMessage& question) {
      questions.push_back(question);
      return answer;
    });
    window.SetFileOpener(recorded.opener());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not shown");
  }

  template <typename Control = QWidget>
  Control* Find(const QString& name) const {
    auto* control = window.template findChild<Control*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
  }

  // A press of the mouse on the control; then the event loop runs what
  // waits, as it would before the operator's next move.
  void Click(const std::string& name) {
    QTest::mouseClick(Find(Str(name)), Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  // A click that waits in the queue, as one made while the window did not
  // respond: handled once the event loop runs.
  void ClickLater(const std::string& name) {
    QWidget* control = Find(Str(name));
    const QPointF inside(control->width() / 2, control->height() / 2);
    const QPointF global = control->mapToGlobal(inside.toPoint());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QCoreApplication::postEvent(control, new QMouseEvent(type, inside, global, Qt::LeftButton, held, Qt::NoModifier));
    }
  }

  // Runs action from a timer of the window's, once the event loop has run
  // for ms; never once the window has gone.
  void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, &window, std::move(action)); }

  // The control asked to draw itself again; Drawn, whether it has since.
  void Invalidate(const std::string& name) {
    QWidget* control = Find(Str(name));
    control->installEventFilter(&paintCounter);
    paintCounter.paints = 0;
    control->update();
  }
  bool Drawn(const std::string&) const { return paintCounter.paints > 0; }
  PaintCounter paintCounter;

  // A press of the mouse on the control that waits in the queue, as one
  // made while the window did not respond; with doubleClick, the second
  // press of a double click, which Qt hands a widget as a double click.
  void PressLater(const std::string& name, bool doubleClick = false) {
    QWidget* control = Find(Str(name));
    const QPointF inside(control->width() / 2, control->height() / 2);
    const QEvent::Type type = doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
    QCoreApplication::postEvent(control, new QMouseEvent(type, inside, control->mapToGlobal(inside.toPoint()),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  }

  // The mouse held down on the control moved a little within it, then let
  // go; handled now.
  void Release(const std::string& name) {
    QWidget* control = Find(Str(name));
    const QPointF moved(control->width() / 2 + 2, control->height() / 2);
    const QPointF global = control->mapToGlobal(moved.toPoint());
    QMouseEvent move(QEvent::MouseMove, moved, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, moved, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
    QCoreApplication::processEvents();
  }

  // A double click on the control as the window system makes it: two
  // clicks on the same place within the double-click time, which Qt, not
  // the test, turns into a click and a double click, each handled as it
  // comes.
  void DoubleClick(const std::string& name) {
    QWidget* control = Find(Str(name));
    const QPoint inWindow = control->mapTo(&window, QPoint(control->width() / 2, control->height() / 2));
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QCoreApplication::processEvents();
  }

  // Alt and the key pressed and let go in the active window, wherever the
  // focus is; then the moment Qt takes to click a button for an access key.
  void AccessKey(char key) {
    Activate();
    QTest::keyClick(FocusOrWindow(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QTest::qWait(kAccessKeyClickMs);
  }

  // Alt and the key held down on the control, the key repeating as HoldKey
  // sends it; Alt let go a moment before the key, as a hand may, the key
  // still repeating.
  void HoldAccessKey(const std::string& name, char key, int repeats) {
    Activate();
    HoldKey(Find(Str(name)), static_cast<Qt::Key>(key), repeats, Qt::AltModifier, repeats - 2);
    QTest::qWait(kAccessKeyClickMs);
  }

  // The key held down on the control, as an X server sends it when the
  // program has not asked it to mark repeats: a press, then for each repeat
  // a release and a press with one time stamp, then the release. Qt
  // recognises some such pairs as repeats, but not those whose press has not
  // reached it as it handles the release; here every other one.
  // Each goes to the control that has the focus then, as a key moving the
  // focus moves on; the repeats come in real time, 33 ms apart.
  void HoldKey(const std::string& name, Qt::Key key, int repeats, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    HoldKey(Find(Str(name)), key, repeats, modifiers);
  }
  // The modifiers are held for the first modifiedRepeats repeats only.
  void HoldKey(QWidget* control, Qt::Key key, int repeats, Qt::KeyboardModifiers modifiers, int modifiedRepeats = -1) {
    control->setFocus(Qt::TabFocusReason);
    quint64 time = 100000;
    // What the key types: a tab, a blank, a letter.
    const QString text =
        key == Qt::Key_Tab ? QStringLiteral("\t") : QString(QChar(static_cast<char16_t>(key))).toLower();
    Qt::KeyboardModifiers held = modifiers;
    const auto send = [this, key, &held, &text](QEvent::Type type, quint64 at, bool recognised) {
      QKeyEvent event(type, key, held, text, recognised);
      event.setTimestamp(at);
      QWidget* focus = QApplication::focusWidget();
      QApplication::sendEvent(focus != nullptr ? focus : &window, &event);
    };
    send(QEvent::KeyPress, time, false);
    for (int repeat = 0; repeat < repeats; ++repeat) {
      time += repeat == 0 ? 500 : 33;
      QTest::qWait(33);
      if (repeat == modifiedRepeats) held = Qt::NoModifier;
      const bool recognised = repeat % 2 == 1;
      send(QEvent::KeyRelease, time, recognised);
      send(QEvent::KeyPress, time, recognised);
    }
    send(QEvent::KeyRelease, time + 20, false);
  }

  // The context menu of the control, opened with the right mouse button
  // near its top left corner as the window system delivers it; choose(menu)
  // runs once the menu shows, and must close it. Gives the menu's items as
  // "text|shortcut", none where no menu showed.
  std::vector<std::string> ContextMenu(const std::string& name, const std::function<void(QMenu&)>& choose) {
    Activate();
    QWidget* control = window.objectName() == Str(name) ? &window : Find(Str(name));
    std::vector<std::string> items;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      poll.stop();
      for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
          items.push_back((action->text() + "|" + action->shortcut().toString()).toStdString());
        }
      }
      choose(*menu);
    });
    poll.start();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, control->mapTo(&window, QPoint(3, 3)));
    // A menu that runs its own loop has been chosen from by now; one that
    // pops up and returns (an entry's) shows a moment later.
    static_cast<void>(QTest::qWaitFor([&poll] { return !poll.isActive(); }, kMenuWaitMs));
    return items;
  }
  static constexpr int kMenuWaitMs = 2000;
  // Clicks the menu's item of that text.
  static void ClickItem(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) {
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
        return;
      }
    }
    menu.close();
  }

  // The key with its modifiers pressed and let go with the focus on the
  // control, in the active window.
  void KeyOn(const std::string& name, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Activate();
    Find(Str(name))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FocusOrWindow(), key, modifiers);
    QCoreApplication::processEvents();
  }

  void Activate() {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) qFatal("the window did not become active");
  }
  QWidget* FocusOrWindow() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : &window;
  }
  // Qt clicks a button for its access key a tenth of a second after the key.
  static constexpr int kAccessKeyClickMs = 200;

  void Type(const std::string& entry, const std::string& text) {
    auto* edit = Find<QLineEdit>(Str(entry));
    edit->clear();
    QTest::keyClicks(edit, Str(text));
  }
  void Type(const cases::Texts& texts) {
    for (const auto& [entry, text] : texts) Type(entry, text);
  }

  QString Text(const std::string& entry) const { return Find<QLineEdit>(Str(entry))->text(); }
  std::string SelectedText(const std::string& entry) const {
    return Find<QLineEdit>(Str(entry))->selectedText().toStdString();
  }
  bool IsChecked(const std::string& name) const { return Find<QAbstractButton>(Str(name))->isChecked(); }

  // The name of the control that has the focus; empty for none.
  std::string Focused() const {
    const QWidget* focus = window.focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
  }

  // The options set directly, as only a program could: none, or several.
  void SetOptions(const std::vector<std::string>& selected) {
    auto* group = window.findChild<QButtonGroup*>();
    group->setExclusive(false);
    for (auto* option : group->buttons()) {
      option->setChecked(std::ranges::find(selected, option->objectName().toStdString()) != selected.end());
    }
  }

  // Every entry's text by its name.
  cases::Texts Texts() const {
    cases::Texts texts;
    for (const auto* entry : window.findChildren<QLineEdit*>()) {
      texts[entry->objectName().toStdString()] = entry->text().toStdString();
    }
    return texts;
  }

  // Everything the operator can set.
  cases::WindowState State() const {
    cases::WindowState state{Texts(), {}};
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
      if (button->isChecked()) state.checked.insert(button->objectName().toStdString());
    }
    return state;
  }
};

// One data row per case of a table, named by name(case) (the case's own
// name unless given), holding the case's index in the table.
template <typename Cases, typename Name>
void AddRows(const Cases& cases, Name name) {
  QTest::addColumn<int>("index");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string tag = name(cases[i]);
    QTest::newRow(tag.c_str()) << static_cast<int>(i);
  }
}
template <typename Cases>
void AddRows(const Cases& cases) {
  AddRows(cases, [](const auto& c) { return std::string(c.name); });
}

// The case of the table that the current data row (of AddRows) stands for.
template <typename Cases>
const auto& CurrentCase(const Cases& cases) {
  QFETCH(int, index);
  return cases.at(static_cast<std::size_t>(index));
}

// How QtTest prints a message it compares.
inline char* toString(const OperatorMessage& message) { return qstrdup(cases::Describe(message).c_str()); }

}  // namespace tarnix

// Fails the test function with what a shared procedure found, if anything.
#define VERIFY_NO_FINDINGS(findings)                          \
  do {                                                        \
    const tarnix::cases::Findings& found_ = (findings);       \
    QVERIFY2(found_.Empty(), found_.Text().c_str());          \
  } while (false)

// A test program's main, making the application as the program does.
#define TARNIX_WINDOW_TEST_MAIN(TestObject) \
  int main(int argc, char* argv[]) {        \
    tarnix::PrepareApplication();           \
    QApplication application(argc, argv);   \
    TestObject test;                        \
    return QTest::qExec(&test, argc, argv); \
  }
