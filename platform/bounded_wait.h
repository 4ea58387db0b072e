#pragma once

#include <chrono>
#include <functional>

namespace tarnix {

// What a thread does between tries while it waits for a file another
// program holds: a window keeps drawing, and takes no input meanwhile.
using WhileWaiting = std::function<void()>;

// Tries until attempt succeeds or wait has passed, running whileWaiting (if
// any) between tries, a millisecond or two apart. Whether attempt succeeded.
bool TryFor(std::chrono::milliseconds wait, const std::function<bool()>& attempt, const WhileWaiting& whileWaiting);

}  // namespace tarnix
