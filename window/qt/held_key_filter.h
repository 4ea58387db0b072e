#pragma once

#include <QObject>

class QKeyEvent;

namespace tarnix {

// Whether the key presses a control: Space and the Select key press a
// button or tick a box, an access key (Alt and a letter or digit) the
// control its caption marks. Other keys, such as Tab and the arrows, move
// the focus.
bool PressesAControl(const QKeyEvent& key);
bool IsAccessKey(const QKeyEvent& key);

// Keeps a key held down from pressing a control again and again, installed
// on every control that takes the focus: the key reaches the focused one,
// whichever control it presses. The repeats of a key that only moves the
// focus, or types, go through, so a held Tab runs on. Qt marks the repeats it recognises and its buttons
// ignore them; but an X server sends each repeat as a release and a press
// with one time stamp, and Qt takes the pair for a new press whenever the
// press has not reached it yet as it handles the release. A press stamped
// with the time of the release just before it is such a repeat, as no hand
// lets go and presses again within the same millisecond; it is dropped here.
class HeldKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int releasedKey_ = 0;
  unsigned long long releasedAt_ = 0;
  int accessKeyHeld_ = 0;
};

}  // namespace tarnix
