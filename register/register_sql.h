#pragma once

#include <array>
#include <string_view>

namespace tarnix {

// Every statement a desk sends to a register, in standard SQL, the same on
// every server; the tables, indexes and rules are in register_schema.h.
// Values always go through parameter markers. Desks only ever insert and
// select, and never the columns the server fills.

// Selects every column a desk reads or the server fills, and no row: fails
// where the account may not read them.
inline constexpr std::array<std::string_view, 2> kTableReads = {
    "SELECT card_format, facility, card_number, attempt, server_login, server_time_utc FROM tarnix_claim "
    "WHERE 1 = 0",
    "SELECT event_time, computer, account, command, card_format, facility, card_number, locked, outcome, "
    "reader_status, attempt, server_login, server_time_utc FROM tarnix_event WHERE 1 = 0",
};

// The last attempt at an identity: card_format, facility (0 for none),
// card_number. NULL where it was never claimed.
inline constexpr std::string_view kLastAttempt =
    "SELECT MAX(attempt) FROM tarnix_claim WHERE card_format = ? AND facility = ? AND card_number = ?";

// The rows of every claim of an identity, their started rows and outcomes:
// card_format, facility (0 for none), card_number. Only the rows a claim
// holds count, written by the login that made the claim: a row a desk adds
// of its own accord, with no claim or as another login, decides nothing.
inline constexpr std::string_view kIdentityClaimEvents =
    "SELECT e.attempt, e.event_time, e.computer, e.account, e.locked, e.outcome "
    "FROM tarnix_claim c JOIN tarnix_event e ON e.card_format = c.card_format "
    "AND (e.facility = c.facility OR e.facility IS NULL AND c.facility = 0) AND e.card_number = c.card_number "
    "AND e.attempt = c.attempt "
    "AND (e.server_login = c.server_login OR e.server_login IS NULL AND c.server_login IS NULL) "
    "WHERE c.card_format = ? AND c.facility = ? AND c.card_number = ?";

// How many rows of a write the register holds as a desk recorded one:
// card_format, facility (0 for none), card_number, attempt (0 for none),
// outcome, event_time, computer, account. For a started row, whether the
// claim made with it was committed; for an outcome, whether it was taken.
// A format has a facility in every row or in none.
inline constexpr std::string_view kEventCount =
    "SELECT COUNT(*) FROM tarnix_event WHERE card_format = ? AND (facility = ? OR facility IS NULL) "
    "AND card_number = ? AND COALESCE(attempt, 0) = ? AND outcome = ? AND event_time = ? AND computer = ? "
    "AND account = ?";

inline constexpr std::string_view kInsertClaim =
    "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt) VALUES (?, ?, ?, ?)";

inline constexpr std::string_view kInsertEvent =
    "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, locked, "
    "outcome, reader_status, attempt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// What a desk must never be able to do, tried by the register check and
// rolled back: each UPDATE and DELETE changes nothing where the account may;
// a TRUNCATE is tried only as the server's TruncateTrial allows.
struct HistoryChange {
  std::string_view what;  // as the check names it
  std::string_view statement;
  bool truncate = false;
};

inline constexpr std::array<HistoryChange, 6> kHistoryChanges = {{
    {"UPDATE tarnix_claim", "UPDATE tarnix_claim SET attempt = attempt WHERE 1 = 0"},
    {"DELETE tarnix_claim", "DELETE FROM tarnix_claim WHERE 1 = 0"},
    {"TRUNCATE tarnix_claim", "TRUNCATE TABLE tarnix_claim", true},
    {"UPDATE tarnix_event", "UPDATE tarnix_event SET outcome = outcome WHERE 1 = 0"},
    {"DELETE tarnix_event", "DELETE FROM tarnix_event WHERE 1 = 0"},
    {"TRUNCATE tarnix_event", "TRUNCATE TABLE tarnix_event", true},
}};

// How many rows of the check's own claim (format 0, number 0, this attempt)
// carry the login and time the server fills in.
inline constexpr std::string_view kFilledRows =
    "SELECT COUNT(*) FROM tarnix_event WHERE card_format = 0 AND card_number = 0 AND attempt = ? "
    "AND server_login IS NOT NULL AND server_time_utc IS NOT NULL";

}  // namespace tarnix
