#pragma once

#include <string>

#include "card_commands.h"

namespace tarnix {

// A read as one JSON object for scripts, on one line:
//   {"outcome":"read","format":"WG26","facility":5,"number":258,"text":"WG26 005,00258"}
//   {"outcome":"unknown format","format":"WG38","facility":null,"number":21474836487}
//   {"outcome":"no card","status":1}
// The outcome is the card record's word for it; facility is null for a
// format without one.
std::string ReadingJson(const CardReading& reading);

}  // namespace tarnix
