#pragma once

#include "card_commands.h"
#include "window_controls.h"

namespace tarnix {

// Reads the card on the reader and shows it: the card's format is selected
// and its entries get the card's number; a failed read shows zeros in every
// entry. Then tells what else the operator must hear. Throws what ReadCard
// throws.
void RunReadCommand(CardDesk& desk, WindowControls& controls);

}  // namespace tarnix
