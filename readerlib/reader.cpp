/*
 * Narrows a raw library status to its signed 16-bit value, throwing ReaderStatusError for any
 * value outside that range.
 */
#include "reader.h"

#include <string>

#include "reader_status_error.h"

namespace tarnix {

std::int16_t CheckedStatus(std::string_view call, std::int32_t rawStatus) {
  if (rawStatus < kLowestStatus || rawStatus > kHighestStatus) throw ReaderStatusError(std::string(call), rawStatus);
  return static_cast<std::int16_t>(rawStatus);
}

}  // namespace tarnix
