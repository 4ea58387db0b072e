/*
 * Checks that a text is a bare decimal number, padded only by spaces or tabs, and returns its
 * digits without the padding.
 */
#include "whole_number.h"

#include <algorithm>

namespace tarnix {

std::optional<std::string_view> WholeNumberDigits(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  // A non-blank was found at first, so the length is at least 1: "  07 " gives "07".
  const std::string_view digits = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return digits;
}

}  // namespace tarnix
