/*
 * Converts text between UTF-8 and UTF-16 and checks or repairs UTF-8. All of it goes through
 * DecodeUtf8, which reads one code point at a time and answers an invalid byte with U+FFFD and a
 * length of 1. ForEachCodePoint advances by those lengths, so each conversion from UTF-8 picks up
 * again at the byte after an error. UTF-16 units are paired into code points before AppendUtf8
 * writes them out. Utf8OfMarkedText builds UTF-16 units from marked file bytes and converts them
 * the same way.
 */
#include "unicode_text.h"

#include <algorithm>
#include <cstdint>

namespace tarnix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLargestCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Expects a code point up to 0x10FFFF that is not a surrogate, as decoding and surrogate pairing
// yield; its range picks the byte count, e.g. U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Each code point of the UTF-8 text, in turn, to add.
template <typename Add>
void ForEachCodePoint(std::string_view text, Add add) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    add(DecodeUtf8(text, at, length));
    at += length;
  }
}

// UTF-16 in units of either type: char16_t, or Windows' wchar_t.
template <typename Unit>
std::basic_string<Unit> Utf16Units(std::string_view text) {
  std::basic_string<Unit> wide;
  // One unit per input byte is always enough: four bytes give a pair, fewer give one unit, and an
  // invalid byte gives one U+FFFD.
  wide.reserve(text.size());
  ForEachCodePoint(text, [&wide](char32_t c) {
    if (c < 0x10000) {
      wide += static_cast<Unit>(c);
    } else {
      // Above U+FFFF, e.g. U+1F600: 0xF600 after subtracting 0x10000 splits into 0xD83D and
      // 0xDE00.
      wide += static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  });
  return wide;
}

template <typename Unit>
std::string Utf8FromUnits(std::basic_string_view<Unit> text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Read through uint16_t so that a signed unit type gives the 16-bit value it holds.
    const char32_t unit = static_cast<std::uint16_t>(text[at]);
    const char32_t next = at + 1 < text.size() ? static_cast<std::uint16_t>(text[at + 1]) : 0;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      AppendUtf8(narrow, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      ++at;
    } else {
      // A high surrogate without a low one after it, or a lone low one, becomes U+FFFD by itself;
      // the following unit is read afresh.
      AppendUtf8(narrow, IsSurrogate(unit) ? kReplacement : unit);
    }
  }
  return narrow;
}

}  // namespace

// text[at] must exist. Example: 0xC3 0xA9 starts from 0x03, then (0x03 << 6) | 0x29 gives 0xE9
// with length 2.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t continuations = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;  // below this the sequence is overlong
  if ((lead & 0xE0) == 0xC0) {
    continuations = 1, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuations = 2, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuations = 3, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return kReplacement;
  }
  // The sequence must end inside text: with three continuations needed and exactly three bytes in
  // text from at, at + 3 equals the size, so only the lead is replaced.
  if (at + continuations >= text.size()) return kReplacement;
  for (std::size_t i = 1; i <= continuations; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) return kReplacement;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  // Rejects overlong forms such as 0xC0 0x80, leads 0xF5 to 0xF7 that reach past U+10FFFF, and
  // encoded surrogates; length is still 1, so decoding resumes at the next byte.
  if (codePoint < smallest || codePoint > kLargestCodePoint || IsSurrogate(codePoint)) return kReplacement;
  length = continuations + 1;
  return codePoint;
}

std::u16string Utf16FromUtf8(std::string_view text) { return Utf16Units<char16_t>(text); }

std::string Utf8FromUtf16(std::u16string_view text) { return Utf8FromUnits(text); }

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  // Valid sequences come out as the same bytes; each invalid byte becomes the three bytes of
  // U+FFFD.
  ForEachCodePoint(text, [&valid](char32_t c) { AppendUtf8(valid, c); });
  return valid;
}

#if defined(_WIN32)
std::wstring WideFromUtf8(std::string_view text) { return Utf16Units<wchar_t>(text); }

std::string Utf8FromWide(std::wstring_view text) { return Utf8FromUnits(text); }
#endif

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    // A U+FFFD that is written out decodes with length 3, so only a length of 1 marks an invalid
    // byte; empty text counts as UTF-8.
    if (DecodeUtf8(text, at, length) == kReplacement && length == 1) return false;
    at += length;
  }
  return true;
}

std::string Utf8OfMarkedText(std::string_view bytes) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
  constexpr std::string_view kBigEndianMark = "\xFE\xFF";
  if (bytes.starts_with(kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
  const bool littleEndian = bytes.starts_with(kLittleEndianMark);
  // Without any of the three marks, the bytes are returned as they are, valid or not.
  if (!littleEndian && !bytes.starts_with(kBigEndianMark)) return std::string(bytes);
  bytes.remove_prefix(2);
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // E.g. 0x41 0x00 after the mark 0xFF 0xFE gives U+0041.
    units += static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
  }
  // A last byte without its pair: the file was cut short.
  if (bytes.size() % 2 != 0) units += static_cast<char16_t>(kReplacement);
  return Utf8FromUtf16(units);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Strings of different lengths never match, and every byte outside A to Z, including each
  // non-ASCII byte, must be equal as it stands.
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace tarnix
