#pragma once

#include <string>

#include "control_layout.h"

namespace tarnix {

// What a screen reader says for a control besides its role and value: the
// name it is announced by, and the description it reads after it.
struct AccessibleText {
  std::string name;
  std::string description;  // empty for none
};

// The window's, a frame's or a control's accessible text, the same in both
// front ends. An entry is named by its format and field from the format
// table ("WG26 card number") and described by the range a write accepts
// there ("0~65535"), in the words of the range message; a frame by what it
// groups, as it shows no caption; everything else by its caption as shown.
// A screen reader announces the access key apart, as the platform gives it.
AccessibleText AccessibleTextOf(const PlacedControl& placed);

}  // namespace tarnix
