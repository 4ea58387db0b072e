/*
 * Turns a card read into one line of JSON for scripts. The outcome member is always written; after
 * it comes either the reader's status where nothing was decoded, or the format, the facility and
 * the number, with the card's text only for a card of a known format.
 */
#include "reading_json.h"

#include <cstdio>
#include <string_view>

#include "card_text.h"

namespace tarnix {

namespace {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string Member(std::string_view name, const std::string& value) { return JsonString(name) + ":" + value; }

}  // namespace

std::string ReadingJson(const CardReading& reading) {
  std::string json = "{" + Member("outcome", JsonString(OutcomeWord(reading.outcome)));
  if (!reading.card) return json + "," + Member("status", std::to_string(reading.status)) + "}";
  const CardFields& card = *reading.card;
  json += "," + Member("format", JsonString(FormatName(card)));
  json += "," + Member("facility", card.facility ? std::to_string(*card.facility) : "null");
  json += "," + Member("number", std::to_string(card.number));
  // A card of an unknown format has no text, so this member is left out rather than written empty.
  if (reading.outcome == CardOutcome::Read) json += "," + Member("text", JsonString(CardText(card)));
  return json + "}";
}

}  // namespace tarnix
