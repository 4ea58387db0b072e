/*
 * Filters a command button's events: double clicks always drop, and presses and shortcuts drop
 * while a command runs.
 */
#include "command_button_filter.h"

#include <QKeyEvent>

#include "held_key_filter.h"

namespace tarnix {

bool CommandButtonFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::MouseButtonPress:
    case QEvent::Shortcut: return commandRunning_();
    // Only keys that would press the button drop; keys that move the focus pass.
    case QEvent::KeyPress: return commandRunning_() && PressesAControl(*static_cast<const QKeyEvent*>(event));
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace tarnix
