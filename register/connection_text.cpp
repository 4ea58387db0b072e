#include "connection_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarnix {

namespace {

// Parts of attribute keywords that name a secret: PWD and Password as ODBC
// defines them, and the like that drivers add (SSLPassword, AccessToken,
// ClientSecret, ...). Compared in capitals.
constexpr std::array<std::string_view, 4> kSecretKeywordParts = {"PWD", "PASS", "SECRET", "TOKEN"};

struct Attribute {
  std::string_view text;  // as written, "Key=value" or "Key={va;lue}"
  std::string keyword;    // trimmed, in capitals
  std::string value;      // without its braces, "}}" read as "}"
};

// The attributes of a connection string, split at the semicolons outside
// braces.
std::vector<Attribute> Attributes(std::string_view connection) {
  std::vector<Attribute> attributes;
  std::size_t at = 0;
  while (at < connection.size()) {
    const std::size_t start = at;
    Attribute attribute;
    for (; at < connection.size() && connection[at] != '=' && connection[at] != ';'; ++at) {
      const auto c = static_cast<unsigned char>(connection[at]);
      if (!std::isspace(c)) attribute.keyword += static_cast<char>(std::toupper(c));
    }
    if (at < connection.size() && connection[at] == '=') {
      ++at;
      if (at < connection.size() && connection[at] == '{') {
        for (++at; at < connection.size(); ++at) {
          if (connection[at] != '}') {
            attribute.value += connection[at];
          } else if (at + 1 < connection.size() && connection[at + 1] == '}') {
            attribute.value += connection[++at];
          } else {
            ++at;
            break;
          }
        }
      }
      for (; at < connection.size() && connection[at] != ';'; ++at) attribute.value += connection[at];
    }
    attribute.text = connection.substr(start, at - start);
    if (!attribute.text.empty()) attributes.push_back(std::move(attribute));
    ++at;  // past the semicolon
  }
  return attributes;
}

bool HoldsSecret(const Attribute& attribute) {
  return std::any_of(kSecretKeywordParts.begin(), kSecretKeywordParts.end(),
                     [&](std::string_view part) { return attribute.keyword.find(part) != std::string::npos; });
}

}  // namespace

std::string ConnectionString(std::string_view connection) {
  if (connection.find('=') == std::string_view::npos) return "DSN=" + std::string(connection);
  return std::string(connection);
}

std::string RegisterName(std::string_view connection) {
  const std::string full = ConnectionString(connection);
  std::string name;
  for (const Attribute& attribute : Attributes(full)) {
    if (HoldsSecret(attribute)) continue;
    if (!name.empty()) name += ';';
    name += attribute.text;
  }
  return name;
}

std::vector<std::string> ConnectionSecrets(std::string_view connection) {
  std::vector<std::string> secrets;
  for (const Attribute& attribute : Attributes(connection)) {
    if (HoldsSecret(attribute) && !attribute.value.empty()) secrets.push_back(attribute.value);
  }
  return secrets;
}

std::string WithAttributes(std::string_view connection,
                           const std::vector<std::pair<std::string_view, std::string>>& attributes) {
  std::string text;
  for (const Attribute& attribute : Attributes(connection)) {
    const bool replaced = std::any_of(attributes.begin(), attributes.end(), [&](const auto& added) {
      return std::equal(added.first.begin(), added.first.end(), attribute.keyword.begin(), attribute.keyword.end(),
                        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    });
    if (replaced) continue;
    text += std::string(attribute.text) + ";";
  }
  for (const auto& [keyword, value] : attributes) text += std::string(keyword) + "=" + value + ";";
  return text;
}

std::string WithoutSecrets(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

}  // namespace tarnix
