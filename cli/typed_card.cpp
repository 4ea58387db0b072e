/*
 * Works out what a card typed at the console becomes, through the same block encoder a write uses
 * and without touching a reader. It gives the card's decoded identity, the next card of a run, and
 * the format a name picks.
 */
#include "typed_card.h"

#include <algorithm>
#include <cctype>

#include "number_advance.h"
#include "write_block.h"

namespace tarnix {

namespace {

EncodedWrite Encoded(const TypedCard& card) {
  const std::vector<std::string_view> texts(card.texts.begin(), card.texts.end());
  return EncodeWriteBlock(card.format, false, texts);
}

}  // namespace

const WiegandFormat* FormatNamed(std::string_view name) {
  const auto sameName = [name](const WiegandFormat& format) {
    // Bytes are compared ignoring ASCII case, and the lengths must match too, so "WG" does not
    // match "WG26".
    return std::ranges::equal(format.name, name, [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
  };
  const auto& formats = WiegandFormats();
  const auto found = std::ranges::find_if(formats, sameName);
  return found != formats.end() ? &*found : nullptr;
}

CardFields CardOf(const TypedCard& card) { return CardFieldsOf(DecodeCardIdentity(Encoded(card).block.identity)); }

TypedCard NextInRun(const TypedCard& card) {
  const EntryText next = AdvanceNumber(card.format, Encoded(card).keptValue);
  TypedCard following = card;
  // Only the last text is replaced, by the advanced number's text; any earlier field keeps what
  // was typed.
  following.texts.back() = next.text;
  return following;
}

}  // namespace tarnix
