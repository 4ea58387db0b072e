#pragma once

#include <map>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include "bound_reader_library.h"
#include "command_cases.h"
#include "operator_window.h"

namespace tarnix {

// The window as the program makes it, on the reader library it binds by
// name from the given place, shown, with every message it would show kept
// instead of opening a message box. Driven through its controls, found by
// their names, as an operator drives it.
struct ShownWindow {
  BoundReaderLibrary reader;
  OperatorWindow window{reader};
  std::vector<OperatorMessage> messages;

  explicit ShownWindow(ReaderLibraryLocation location = DefaultReaderLibraryLocation()) : reader(std::move(location)) {
    window.SetMessageSink([this](const OperatorMessage& message) { messages.push_back(message); });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not shown");
  }

  template <typename Control = QWidget>
  Control* Find(const QString& name) const {
    auto* control = window.template findChild<Control*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
  }

  void Click(const QString& name) { QTest::mouseClick(Find(name), Qt::LeftButton); }

  void Type(const QString& entry, const QString& text) {
    auto* edit = Find<QLineEdit>(entry);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  void Type(const std::map<std::string, std::string>& texts) {
    for (const auto& [entry, text] : texts) Type(QString::fromStdString(entry), QString::fromStdString(text));
  }

  QString Text(const QString& entry) const { return Find<QLineEdit>(entry)->text(); }
  bool IsChecked(const QString& name) const { return Find<QAbstractButton>(name)->isChecked(); }

  // Every entry's text by its name.
  std::map<std::string, std::string> Texts() const {
    std::map<std::string, std::string> texts;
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

// How QtTest prints what it compares when a comparison fails.
inline char* toString(const OperatorMessage& message) {
  return qstrdup(((message.kind == MessageKind::Warning ? "warning: " : "error: ") + message.text).c_str());
}
namespace cases {
inline char* toString(const WindowState& state) { return qstrdup(Describe(state).c_str()); }
}  // namespace cases

}  // namespace tarnix

// A test program's main, making the application as the program does.
#define TARNIX_WINDOW_TEST_MAIN(TestObject) \
  int main(int argc, char* argv[]) {        \
    tarnix::PrepareApplication();           \
    QApplication application(argc, argv);   \
    TestObject test;                        \
    return QTest::qExec(&test, argc, argv); \
  }
