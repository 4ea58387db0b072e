#include "bounded_wait.h"

#include <algorithm>
#include <array>
#include <thread>

namespace tarnix {

namespace {

using namespace std::chrono_literals;

// The pause after each failed try; the last repeats.
constexpr std::array kPauses = {1ms, 2ms, 5ms, 10ms, 20ms};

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
