/*
 * Builds range errors from a bare message, or from a format, an entry and a range, whose message
 * joins the format's name, the entry's name and that range.
 */
#include "range_error.h"

#include <utility>

namespace tarnix {

RangeError::RangeError(const std::string& message) : std::range_error(message) {}

RangeError::RangeError(FormatIndex format, EntryId entry, std::string acceptedRange)
    : std::range_error(std::string(FormatAt(format).name) + " " + std::string(EntryName(entry)) +
                       " accepts only " + acceptedRange),
      format_(format),
      entry_(entry),
      acceptedRange_(std::move(acceptedRange)) {}

}  // namespace tarnix
