/*
 * Builds the reader status exception's message from the call's name, its status and the accepted
 * status range, and keeps both values.
 */
#include "reader_status_error.h"

#include <utility>

#include "reader.h"

namespace tarnix {

ReaderStatusError::ReaderStatusError(std::string call, std::int32_t status)
    : std::runtime_error(call + " returned " + std::to_string(status) + ", outside " +
                         std::to_string(kLowestStatus) + ".." + std::to_string(kHighestStatus)),
      call_(std::move(call)),
      status_(status) {}

}  // namespace tarnix
