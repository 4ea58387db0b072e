#pragma once

#include <functional>

#include <QObject>

namespace tarnix {

// Keeps a click on Read or Write to one press of it. Qt hands a widget the
// second press of a double click as a double-click event, which a button
// takes for a press like any other, so that its release clicks again: it is
// dropped here, and the system's double-click time alone decides what is a
// second click. And a press that begins while a command runs is dropped: the
// core drops a click during a command, but a press handled then and let go
// once the command has ended would click the button afterwards, as would an
// access key's click, which Qt makes a moment after the key.
class CommandButtonFilter : public QObject {
 public:
  CommandButtonFilter(std::function<bool()> commandRunning, QObject* parent)
      : QObject(parent), commandRunning_(std::move(commandRunning)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> commandRunning_;
};

}  // namespace tarnix
