#pragma once

#include "card_commands.h"
#include "window_controls.h"

namespace tarnix {

// Writes the selected format and the number typed for it to the card on the
// reader, locking the card when LOCK is ticked; with ADD 1 ticked the card
// number entry moves on to the next number after a good write. Where the
// register holds the number already, the operator is asked whether to issue
// it again. Then tells what else the operator must hear. Throws what
// WriteCard throws, but for a number issued before.
void RunWriteCommand(CardDesk& desk, WindowControls& controls);

}  // namespace tarnix
