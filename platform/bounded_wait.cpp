#include "bounded_wait.h"

#include <algorithm>
#include <array>
#include <thread>

namespace tarnix {

namespace {

using namespace std::chrono_literals;

// The pause after each failed try; the last repeats. Short throughout: a
// program appending row after row lets go of the lock only for a moment
// between its rows, and one that tried less often would rarely find it
// free, waiting far longer than its turn (8 programs appending 1,000 rows
// each at once: under 2 s with these, and some giving up after 5 s with
// pauses growing to 20 ms).
constexpr std::array kPauses = {1ms, 2ms};

}  // namespace

bool TryFor(std::chrono::milliseconds wait, const std::function<bool()>& attempt, const WhileWaiting& whileWaiting) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (std::size_t tries = 0; !attempt(); ++tries) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(kPauses[std::min(tries, kPauses.size() - 1)]);
  }
  return true;
}

}  // namespace tarnix
