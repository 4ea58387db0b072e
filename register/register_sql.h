#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tarnix {

// Every statement the program sends to a register, in standard SQL, so that
// any server with an ODBC driver can hold one. Values always go through
// parameter markers. docs/register.md gives the same CREATE statements for an
// administrator who makes the tables by hand; a test holds the two together.
//
// tarnix_claim: one row per claim of an identity for a write. The key is the
// identity (the facility 0 where the format has none) and the attempt, each
// new claim taking the last attempt + 1, so that two desks claiming one
// identity at once meet on the key and only one gets it.
//
// tarnix_event: one row per row of a desk's card record, with the attempt of
// the claim it belongs to (a write's started row and its outcome).
//
// Desks only ever insert and select.

struct RegisterTable {
  std::string_view name;
  // Selects every column the program uses and no row: fails where the table
  // or a column is missing.
  std::string_view probe;
  std::span<const std::string_view> creation;  // the table, then its indexes
};

inline constexpr std::array<std::string_view, 1> kClaimTableCreation = {
    "CREATE TABLE tarnix_claim (\n"
    "  card_format SMALLINT NOT NULL,\n"
    "  facility INTEGER NOT NULL,\n"
    "  card_number BIGINT NOT NULL,\n"
    "  attempt INTEGER NOT NULL,\n"
    "  PRIMARY KEY (card_format, facility, card_number, attempt)\n"
    ")",
};

inline constexpr std::array<std::string_view, 2> kEventTableCreation = {
    "CREATE TABLE tarnix_event (\n"
    "  event_time VARCHAR(40) NOT NULL,\n"
    "  computer NATIONAL CHARACTER VARYING(255) NOT NULL,\n"
    "  account NATIONAL CHARACTER VARYING(255) NOT NULL,\n"
    "  command VARCHAR(20) NOT NULL,\n"
    "  card_format SMALLINT,\n"
    "  facility INTEGER,\n"
    "  card_number BIGINT,\n"
    "  locked SMALLINT,\n"
    "  outcome VARCHAR(40) NOT NULL,\n"
    "  reader_status INTEGER,\n"
    "  attempt INTEGER\n"
    ")",
    "CREATE INDEX tarnix_event_claim ON tarnix_event (card_format, card_number, attempt)",
};

inline constexpr std::array<RegisterTable, 2> kRegisterTables = {{
    {"tarnix_claim", "SELECT card_format, facility, card_number, attempt FROM tarnix_claim WHERE 1 = 0",
     kClaimTableCreation},
    {"tarnix_event",
     "SELECT event_time, computer, account, command, card_format, facility, card_number, locked, outcome, "
     "reader_status, attempt FROM tarnix_event WHERE 1 = 0",
     kEventTableCreation},
}};

// The last attempt at an identity: card_format, facility (0 for none),
// card_number. NULL where it was never claimed.
inline constexpr std::string_view kLastAttempt =
    "SELECT MAX(attempt) FROM tarnix_claim WHERE card_format = ? AND facility = ? AND card_number = ?";

// The rows of every claim of an identity, their started rows and outcomes:
// card_format, card_number, facility (0 for none).
inline constexpr std::string_view kIdentityClaimEvents =
    "SELECT attempt, event_time, computer, account, locked, outcome FROM tarnix_event "
    "WHERE card_format = ? AND card_number = ? AND COALESCE(facility, 0) = ? AND attempt IS NOT NULL";

// How many rows of a write the register holds as a desk recorded one:
// card_format, card_number, facility (0 for none), attempt (0 for none),
// outcome, event_time, computer, account. For a started row, whether the
// claim made with it was committed; for an outcome, whether it was taken.
inline constexpr std::string_view kEventCount =
    "SELECT COUNT(*) FROM tarnix_event WHERE card_format = ? AND card_number = ? AND COALESCE(facility, 0) = ? "
    "AND COALESCE(attempt, 0) = ? AND outcome = ? AND event_time = ? AND computer = ? AND account = ?";

inline constexpr std::string_view kInsertClaim =
    "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt) VALUES (?, ?, ?, ?)";

inline constexpr std::string_view kInsertEvent =
    "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, locked, "
    "outcome, reader_status, attempt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// What a desk must never be able to do, tried by the register check and
// rolled back: each succeeds, changing nothing, where the account may.
inline constexpr std::array<std::string_view, 4> kRewrites = {
    "UPDATE tarnix_claim SET attempt = attempt WHERE 1 = 0",
    "DELETE FROM tarnix_claim WHERE 1 = 0",
    "UPDATE tarnix_event SET outcome = outcome WHERE 1 = 0",
    "DELETE FROM tarnix_event WHERE 1 = 0",
};

}  // namespace tarnix
