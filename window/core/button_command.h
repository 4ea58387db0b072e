#pragma once

#include "control_layout.h"
#include "reader.h"
#include "window_controls.h"

namespace tarnix {

// What pressing a button does, the same in every front end: runs its
// command (Read or Write) to its end on the window's thread and, when the
// command ends early, tells the operator why. After a number out of range
// the entry at fault takes the focus, ready for the correction. The program
// goes on either way; the next press tries the reader again.
void RunButtonCommand(ButtonId button, Reader& reader, WindowControls& controls);

}  // namespace tarnix
