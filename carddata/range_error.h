#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "wiegand_format.h"

namespace tarnix {

// A number did not fit where it had to go. From the write-block encoding it
// names the format, the entry and the range that entry accepts; the write
// ends before anything reaches the reader.
class RangeError : public std::range_error {
 public:
  // A bare checked conversion, with no entry to blame.
  explicit RangeError(const std::string& message);

  // An entry of a format whose number is outside what the field accepts.
  RangeError(FormatIndex format, EntryId entry, std::string acceptedRange);

  const std::optional<FormatIndex>& format() const { return format_; }
  const std::optional<EntryId>& entry() const { return entry_; }
  // "0~255" and the like; empty when no entry is to blame.
  const std::string& acceptedRange() const { return acceptedRange_; }

 private:
  std::optional<FormatIndex> format_;
  std::optional<EntryId> entry_;
  std::string acceptedRange_;
};

}  // namespace tarnix
