#include "held_key_filter.h"

#include <QKeyEvent>

namespace tarnix {

bool PressesAControl(const QKeyEvent& key) { return key.key() == Qt::Key_Space || key.key() == Qt::Key_Select; }

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (event->type() == QEvent::KeyRelease) {
    releasedKey_ = key->key();
    releasedAt_ = key->timestamp();
    return false;
  }
  if (!PressesAControl(*key)) return false;
  // Events made by a program rather than a keyboard carry no time (0).
  const bool stampedAsTheRelease = key->timestamp() != 0 && key->key() == releasedKey_ && key->timestamp() == releasedAt_;
  return key->isAutoRepeat() || stampedAsTheRelease;
}

}  // namespace tarnix
