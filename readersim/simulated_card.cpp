/*
 * Applies a write block to the simulated card unless the card is locked or the control byte is
 * unknown.
 */
#include "simulated_card.h"

#include <algorithm>


namespace tarnix {

int SimulatedCard::Write(std::span<const std::uint8_t, protocol::kWriteBlockSize> block) {
  if (locked_) {
    return kLocked;
  }
  const std::uint8_t control = block[0];
  if (control != protocol::kControlWrite && control != protocol::kControlWriteAndLock) {
    return kUnknownControl;
  }
  std::ranges::copy(block.subspan<1>(), bytes_.begin());
  // Control byte 5 locks the card against all later writes.
  locked_ = control == protocol::kControlWriteAndLock;
  return kDone;
}

}  // namespace tarnix
