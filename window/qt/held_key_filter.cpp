#include "held_key_filter.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace tarnix {

bool PressesAControl(const QKeyEvent& key) {
  return key.key() == Qt::Key_Space || key.key() == Qt::Key_Select || IsAccessKey(key);
}

namespace {

// What a key held down on the control would press again: an access key
// anywhere, Space and Select on a button, box or option (in an entry they
// type).
bool PressesAgain(const QObject* control, const QKeyEvent& key) {
  return IsAccessKey(key) || (PressesAControl(key) && qobject_cast<const QAbstractButton*>(control) != nullptr);
}

}  // namespace

bool IsAccessKey(const QKeyEvent& key) {
  return (key.modifiers() & Qt::AltModifier) != 0 && key.key() >= Qt::Key_0 && key.key() <= Qt::Key_Z;
}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return QObject::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyRelease) {
    releasedKey_ = key->key();
    releasedAt_ = key->timestamp();
    return false;
  }
  // Events made by a program rather than a keyboard carry no time (0).
  const bool stampedAsTheRelease = key->timestamp() != 0 && key->key() == releasedKey_ && key->timestamp() == releasedAt_;
  const bool repeat = key->isAutoRepeat() || stampedAsTheRelease;
  // The key of the last access key stays one press while it is held, Alt
  // let go first or not: its repeats would otherwise type it into an entry.
  if (!repeat) accessKeyHeld_ = IsAccessKey(*key) ? key->key() : 0;
  if (repeat && key->key() == accessKeyHeld_) {
    if (type == QEvent::ShortcutOverride) key->accept();
    return true;
  }
  if (!PressesAgain(watched, *key)) return false;
  // An access key is asked of the focused control first: taken as its own
  // key, no access key fires, and the key press that follows is dropped.
  if (repeat && type == QEvent::ShortcutOverride) key->accept();
  return repeat;
}

}  // namespace tarnix
