/*
 * Writes result lines to standard output and operator lines to standard error, keeping their
 * order.
 */
#include "console.h"

namespace tarnix {

void Say(Console& console, std::string_view line) { console.out << line << '\n'; }

void Tell(Console& console, std::string_view line) {
  console.out.flush();
  console.err << line << '\n';
  console.err.flush();
}

}  // namespace tarnix
