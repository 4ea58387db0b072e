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
  std::string_view keywordText;  // as written, before the "="
  std::string keyword;    // trimmed, in capitals
  std::string value;      // without its braces ("}}" read as "}") or the blanks around it
  bool braced = false;
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
  return first < last ? std::string(first, last) : std::string();
}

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
    attribute.keywordText = connection.substr(start, at - start);
    if (at < connection.size() && connection[at] == '=') {
      ++at;
      while (at < connection.size() && connection[at] != ';' && IsBlank(connection[at])) ++at;
      if (at < connection.size() && connection[at] == '{') {
        attribute.braced = true;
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
      std::string rest;
      for (; at < connection.size() && connection[at] != ';'; ++at) rest += connection[at];
      attribute.value += attribute.braced ? std::string() : Trimmed(rest);
    }
    attribute.text = connection.substr(start, at - start);
    if (!attribute.text.empty()) attributes.push_back(std::move(attribute));
    ++at;  // past the semicolon
  }
  return attributes;
}

bool NamesSecret(std::string_view keyword) {
  std::string capitals;
  for (const char c : keyword) capitals += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::any_of(kSecretKeywordParts.begin(), kSecretKeywordParts.end(),
                     [&](std::string_view part) { return capitals.find(part) != std::string::npos; });
}

bool HoldsSecret(const Attribute& attribute) { return NamesSecret(attribute.keyword); }

// Where a value holds settings of its own, "key=value" apart by blanks (as
// psqlODBC's pqopt={password=... sslmode=...} hands libpq), the values of
// those that name a secret: each as where it stands in the value, and its
// text (a quoted one without its quotes and backslashes).
struct InnerSecret {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};

std::vector<InnerSecret> InnerSecrets(const std::string& value) {
  std::vector<InnerSecret> secrets;
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < value.size() && IsBlank(value[at])) ++at;
  };
  while (at < value.size()) {
    skipBlanks();
    const std::size_t keyStart = at;
    while (at < value.size() && value[at] != '=' && !IsBlank(value[at])) ++at;
    const std::string key = value.substr(keyStart, at - keyStart);
    skipBlanks();
    if (at >= value.size() || value[at] != '=') continue;
    ++at;
    skipBlanks();
    InnerSecret secret{at, at, {}};
    if (at < value.size() && value[at] == '\'') {
      for (++at; at < value.size() && value[at] != '\''; ++at) {
        if (value[at] == '\\' && at + 1 < value.size()) ++at;
        secret.text += value[at];
      }
      if (at < value.size()) ++at;
    } else {
      for (; at < value.size() && !IsBlank(value[at]); ++at) secret.text += value[at];
    }
    secret.end = at;
    if (NamesSecret(key) && !secret.text.empty()) secrets.push_back(std::move(secret));
  }
  return secrets;
}

// A byte of a word: a letter, a digit, "_", or part of a character beyond
// ASCII.
bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || c == '_' || byte >= 0x80;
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
    const std::vector<InnerSecret> inner = InnerSecrets(attribute.value);
    if (inner.empty()) {
      name += attribute.text;
      continue;
    }
    // The value as it is, each secret in it masked where it stands.
    std::string value = attribute.value;
    for (auto secret = inner.rbegin(); secret != inner.rend(); ++secret) {
      value.replace(secret->start, secret->end - secret->start, "***");
    }
    std::string braced;
    for (const char c : value) braced += c == '}' ? std::string("}}") : std::string(1, c);
    name += std::string(attribute.keywordText) + "={" + braced + "}";
  }
  return name;
}

std::vector<std::string> ConnectionSecrets(std::string_view connection) {
  std::vector<std::string> secrets;
  for (const Attribute& attribute : Attributes(connection)) {
    if (HoldsSecret(attribute) && !attribute.value.empty()) secrets.push_back(attribute.value);
    for (InnerSecret& inner : InnerSecrets(attribute.value)) secrets.push_back(std::move(inner.text));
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

std::string WithoutSecrets(std::string text, std::vector<std::string> secrets) {
  // The longest first, so that one secret within another is not left half.
  std::ranges::sort(secrets, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
      // Only a whole occurrence: a short password is no part of a longer
      // word of the driver's.
      const std::size_t end = at + secret.size();
      const bool joinedBefore = at > 0 && IsWordByte(secret.front()) && IsWordByte(text[at - 1]);
      const bool joinedAfter = end < text.size() && IsWordByte(secret.back()) && IsWordByte(text[end]);
      if (joinedBefore || joinedAfter) {
        ++at;
        continue;
      }
      text.replace(at, secret.size(), "***");
      at += 3;
    }
  }
  return text;
}

}  // namespace tarnix
