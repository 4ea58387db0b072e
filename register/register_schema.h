#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarnix {

// The register's tables, indexes and rules on each server, as register init
// makes them: one part at a time, each made only where it is missing, so
// that a register made by an earlier version is brought up to date and one
// that is up to date is left as it is. docs/register.md gives the same
// statements for an administrator who makes them by hand; a test holds the
// two together.
//
// tarnix_claim: one row per claim of an identity for a write. The key is the
// identity (the facility 0 where the format has none) and the attempt, each
// new claim taking the last attempt + 1, so that two desks claiming one
// identity at once meet on the key and only one gets it.
//
// tarnix_event: one row per row of a desk's card record, with the attempt of
// the claim it belongs to (a write's started row and its outcome).
//
// Both carry the login that wrote the row and the server's time in UTC,
// which the server fills in whatever was sent. On the servers the program
// is tested on, rules of the server's own (triggers) hold the history: a
// claim takes the next attempt, and is taken with its started row by the
// same login; an outcome closes only a claim of its own login, and once.

enum class SchemaPartKind : std::uint8_t {
  Table,        // missing where the driver's catalog lists no table of that name
  Column,       // missing where the table's columns lack it
  Index,        // missing where the table's indexes lack it
  FormerIndex,  // an index of an earlier version: "missing" (to be dropped) while it is there
  Rule,         // missing where its presence query counts 0
};

struct SchemaPart {
  SchemaPartKind kind;
  std::string_view table;
  std::string_view name;  // the table, column, index or rule as init tells it
  std::span<const std::string_view> statements;
  std::string_view presence = {};  // a Rule's: SELECT COUNT(*) of what is there
};

// The register's own tables, as the catalog lists them.
inline constexpr std::array<std::string_view, 2> kRegisterTableNames = {"tarnix_claim", "tarnix_event"};

// The columns the server fills, which an older register lacks.
inline constexpr std::array<std::string_view, 2> kServerColumns = {"server_login", "server_time_utc"};

// ---------------------------------------------------------------------------
// PostgreSQL: column defaults and a BEFORE INSERT trigger fill the login
// (session_user, the login whatever role it has set) and the transaction's
// time; deferred constraint triggers check at commit that a claim and its
// started row came in one transaction (the same login and time) by the same
// login. The trigger functions run as the tables' owner (SECURITY DEFINER),
// so that they may lock the claim an outcome closes.

inline constexpr std::array<std::string_view, 1> kPostgresClaimTable = {
    "CREATE TABLE tarnix_claim (\n"
    "  card_format SMALLINT NOT NULL,\n"
    "  facility INTEGER NOT NULL,\n"
    "  card_number BIGINT NOT NULL,\n"
    "  attempt INTEGER NOT NULL,\n"
    "  server_login VARCHAR(128) DEFAULT session_user,\n"
    "  server_time_utc TIMESTAMP(6) DEFAULT (now() AT TIME ZONE 'UTC'),\n"
    "  PRIMARY KEY (card_format, facility, card_number, attempt)\n"
    ")",
};
inline constexpr std::array<std::string_view, 1> kPostgresEventTable = {
    "CREATE TABLE tarnix_event (\n"
    "  event_time VARCHAR(40) NOT NULL,\n"
    "  computer VARCHAR(255) NOT NULL,\n"
    "  account VARCHAR(255) NOT NULL,\n"
    "  command VARCHAR(20) NOT NULL,\n"
    "  card_format SMALLINT,\n"
    "  facility INTEGER,\n"
    "  card_number BIGINT,\n"
    "  locked SMALLINT,\n"
    "  outcome VARCHAR(40) NOT NULL,\n"
    "  reader_status INTEGER,\n"
    "  attempt INTEGER,\n"
    "  server_login VARCHAR(128) DEFAULT session_user,\n"
    "  server_time_utc TIMESTAMP(6) DEFAULT (now() AT TIME ZONE 'UTC')\n"
    ")",
};
// Added without a default first, so that the rows already there keep NULL.
inline constexpr std::array<std::string_view, 2> kPostgresClaimLogin = {
    "ALTER TABLE tarnix_claim ADD COLUMN server_login VARCHAR(128)",
    "ALTER TABLE tarnix_claim ALTER COLUMN server_login SET DEFAULT session_user",
};
inline constexpr std::array<std::string_view, 2> kPostgresClaimTime = {
    "ALTER TABLE tarnix_claim ADD COLUMN server_time_utc TIMESTAMP(6)",
    "ALTER TABLE tarnix_claim ALTER COLUMN server_time_utc SET DEFAULT (now() AT TIME ZONE 'UTC')",
};
inline constexpr std::array<std::string_view, 2> kPostgresEventLogin = {
    "ALTER TABLE tarnix_event ADD COLUMN server_login VARCHAR(128)",
    "ALTER TABLE tarnix_event ALTER COLUMN server_login SET DEFAULT session_user",
};
inline constexpr std::array<std::string_view, 2> kPostgresEventTime = {
    "ALTER TABLE tarnix_event ADD COLUMN server_time_utc TIMESTAMP(6)",
    "ALTER TABLE tarnix_event ALTER COLUMN server_time_utc SET DEFAULT (now() AT TIME ZONE 'UTC')",
};
inline constexpr std::array<std::string_view, 1> kEventCardIndex = {
    "CREATE INDEX tarnix_event_card ON tarnix_event (card_format, facility, card_number, attempt)",
};
inline constexpr std::array<std::string_view, 1> kEventTimeIndex = {
    "CREATE INDEX tarnix_event_time ON tarnix_event (server_time_utc)",
};
inline constexpr std::array<std::string_view, 1> kPostgresDropFormerIndex = {
    "DROP INDEX tarnix_event_claim",
};
inline constexpr std::array<std::string_view, 2> kPostgresClaimRules = {
    "CREATE OR REPLACE FUNCTION tarnix_claim_rules() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER\n"
    "SET search_path FROM CURRENT AS $$\n"
    "BEGIN\n"
    "  NEW.server_login := session_user;\n"
    "  NEW.server_time_utc := now() AT TIME ZONE 'UTC';\n"
    "  -- An attempt already taken meets the key; one beyond the next is refused.\n"
    "  IF NEW.attempt < 1 OR NEW.attempt > (SELECT COALESCE(MAX(attempt), 0) + 1 FROM tarnix_claim\n"
    "      WHERE card_format = NEW.card_format AND facility = NEW.facility AND card_number = NEW.card_number) THEN\n"
    "    RAISE EXCEPTION 'a claim takes the next attempt of its identity' USING ERRCODE = 'TX001';\n"
    "  END IF;\n"
    "  RETURN NEW;\n"
    "END $$",
    "CREATE TRIGGER tarnix_claim_rules BEFORE INSERT ON tarnix_claim FOR EACH ROW EXECUTE FUNCTION "
    "tarnix_claim_rules()",
};
inline constexpr std::array<std::string_view, 2> kPostgresClaimStarted = {
    "CREATE OR REPLACE FUNCTION tarnix_claim_started() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER\n"
    "SET search_path FROM CURRENT AS $$\n"
    "BEGIN\n"
    "  IF NOT EXISTS (SELECT 1 FROM tarnix_event WHERE card_format = NEW.card_format\n"
    "      AND (facility = NEW.facility OR facility IS NULL AND NEW.facility = 0) AND card_number = NEW.card_number\n"
    "      AND attempt = NEW.attempt AND outcome = 'started' AND server_login = NEW.server_login\n"
    "      AND server_time_utc = NEW.server_time_utc) THEN\n"
    "    RAISE EXCEPTION 'a claim is taken with its started row, in one transaction by the same login'\n"
    "      USING ERRCODE = 'TX001';\n"
    "  END IF;\n"
    "  RETURN NULL;\n"
    "END $$",
    "CREATE CONSTRAINT TRIGGER tarnix_claim_started AFTER INSERT ON tarnix_claim DEFERRABLE INITIALLY DEFERRED\n"
    "FOR EACH ROW EXECUTE FUNCTION tarnix_claim_started()",
};
inline constexpr std::array<std::string_view, 2> kPostgresEventRules = {
    "CREATE OR REPLACE FUNCTION tarnix_event_rules() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER\n"
    "SET search_path FROM CURRENT AS $$\n"
    "BEGIN\n"
    "  NEW.server_login := session_user;\n"
    "  NEW.server_time_utc := now() AT TIME ZONE 'UTC';\n"
    "  IF NEW.attempt IS NOT NULL AND NEW.outcome <> 'started' THEN\n"
    "    -- Locked, so that two outcomes of one claim cannot pass at once.\n"
    "    PERFORM 1 FROM tarnix_claim WHERE card_format = NEW.card_format AND facility = COALESCE(NEW.facility, 0)\n"
    "      AND card_number = NEW.card_number AND attempt = NEW.attempt AND server_login = NEW.server_login\n"
    "      FOR UPDATE;\n"
    "    IF NOT FOUND THEN\n"
    "      RAISE EXCEPTION 'an outcome closes only a claim of the same login' USING ERRCODE = 'TX001';\n"
    "    END IF;\n"
    "    IF EXISTS (SELECT 1 FROM tarnix_event WHERE card_format = NEW.card_format\n"
    "        AND (facility = NEW.facility OR facility IS NULL AND NEW.facility IS NULL)\n"
    "        AND card_number = NEW.card_number AND attempt = NEW.attempt AND outcome <> 'started') THEN\n"
    "      RAISE EXCEPTION 'a claim is closed once' USING ERRCODE = 'TX001';\n"
    "    END IF;\n"
    "  END IF;\n"
    "  RETURN NEW;\n"
    "END $$",
    "CREATE TRIGGER tarnix_event_rules BEFORE INSERT ON tarnix_event FOR EACH ROW EXECUTE FUNCTION "
    "tarnix_event_rules()",
};
inline constexpr std::array<std::string_view, 2> kPostgresEventStarted = {
    "CREATE OR REPLACE FUNCTION tarnix_event_started() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER\n"
    "SET search_path FROM CURRENT AS $$\n"
    "BEGIN\n"
    "  IF NOT EXISTS (SELECT 1 FROM tarnix_claim WHERE card_format = NEW.card_format\n"
    "      AND facility = COALESCE(NEW.facility, 0) AND card_number = NEW.card_number AND attempt = NEW.attempt\n"
    "      AND server_login = NEW.server_login AND server_time_utc = NEW.server_time_utc) THEN\n"
    "    RAISE EXCEPTION 'a started row is taken with its claim, in one transaction by the same login'\n"
    "      USING ERRCODE = 'TX001';\n"
    "  END IF;\n"
    "  RETURN NULL;\n"
    "END $$",
    "CREATE CONSTRAINT TRIGGER tarnix_event_started AFTER INSERT ON tarnix_event DEFERRABLE INITIALLY DEFERRED\n"
    "FOR EACH ROW WHEN (NEW.attempt IS NOT NULL AND NEW.outcome = 'started') EXECUTE FUNCTION "
    "tarnix_event_started()",
};

inline constexpr std::array<SchemaPart, 13> kPostgresSchema = {{
    {SchemaPartKind::Table, "tarnix_claim", "tarnix_claim", kPostgresClaimTable},
    {SchemaPartKind::Table, "tarnix_event", "tarnix_event", kPostgresEventTable},
    {SchemaPartKind::Column, "tarnix_claim", "server_login", kPostgresClaimLogin},
    {SchemaPartKind::Column, "tarnix_claim", "server_time_utc", kPostgresClaimTime},
    {SchemaPartKind::Column, "tarnix_event", "server_login", kPostgresEventLogin},
    {SchemaPartKind::Column, "tarnix_event", "server_time_utc", kPostgresEventTime},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_card", kEventCardIndex},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_time", kEventTimeIndex},
    {SchemaPartKind::FormerIndex, "tarnix_event", "tarnix_event_claim", kPostgresDropFormerIndex},
    {SchemaPartKind::Rule, "tarnix_claim", "tarnix_claim_rules", kPostgresClaimRules,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = current_schema() "
     "AND trigger_name = 'tarnix_claim_rules'"},
    {SchemaPartKind::Rule, "tarnix_claim", "tarnix_claim_started", kPostgresClaimStarted,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = current_schema() "
     "AND trigger_name = 'tarnix_claim_started'"},
    {SchemaPartKind::Rule, "tarnix_event", "tarnix_event_rules", kPostgresEventRules,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = current_schema() "
     "AND trigger_name = 'tarnix_event_rules'"},
    {SchemaPartKind::Rule, "tarnix_event", "tarnix_event_started", kPostgresEventStarted,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = current_schema() "
     "AND trigger_name = 'tarnix_event_started'"},
}};

// ---------------------------------------------------------------------------
// MariaDB: BEFORE INSERT triggers fill the login (USER(): the login and the
// address it connected from; inside a trigger CURRENT_USER() is the
// trigger's definer) and the statement's time in UTC. A trigger cannot be
// deferred to the commit, so a claim's started row is inserted before it,
// and the claim's trigger requires it. Text columns hold any Unicode
// (utf8mb4). TRUNCATE, which MariaDB cannot roll back, is refused even to
// the tables' owner by an empty table whose foreign keys point at both.

inline constexpr std::array<std::string_view, 1> kMariaDbClaimTable = {
    "CREATE TABLE tarnix_claim (\n"
    "  card_format SMALLINT NOT NULL,\n"
    "  facility INTEGER NOT NULL,\n"
    "  card_number BIGINT NOT NULL,\n"
    "  attempt INTEGER NOT NULL,\n"
    "  server_login VARCHAR(384),\n"
    "  server_time_utc DATETIME(6),\n"
    "  PRIMARY KEY (card_format, facility, card_number, attempt)\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
};
inline constexpr std::array<std::string_view, 1> kMariaDbEventTable = {
    "CREATE TABLE tarnix_event (\n"
    "  event_time VARCHAR(40) NOT NULL,\n"
    "  computer VARCHAR(255) NOT NULL,\n"
    "  account VARCHAR(255) NOT NULL,\n"
    "  command VARCHAR(20) NOT NULL,\n"
    "  card_format SMALLINT,\n"
    "  facility INTEGER,\n"
    "  card_number BIGINT,\n"
    "  locked SMALLINT,\n"
    "  outcome VARCHAR(40) NOT NULL,\n"
    "  reader_status INTEGER,\n"
    "  attempt INTEGER,\n"
    "  server_login VARCHAR(384),\n"
    "  server_time_utc DATETIME(6)\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
};
inline constexpr std::array<std::string_view, 1> kMariaDbClaimUnicode = {
    "ALTER TABLE tarnix_claim CONVERT TO CHARACTER SET utf8mb4",
};
inline constexpr std::array<std::string_view, 1> kMariaDbEventUnicode = {
    "ALTER TABLE tarnix_event CONVERT TO CHARACTER SET utf8mb4",
};
inline constexpr std::array<std::string_view, 1> kMariaDbClaimLogin = {
    "ALTER TABLE tarnix_claim ADD COLUMN server_login VARCHAR(384)",
};
inline constexpr std::array<std::string_view, 1> kMariaDbClaimTime = {
    "ALTER TABLE tarnix_claim ADD COLUMN server_time_utc DATETIME(6)",
};
inline constexpr std::array<std::string_view, 1> kMariaDbEventLogin = {
    "ALTER TABLE tarnix_event ADD COLUMN server_login VARCHAR(384)",
};
inline constexpr std::array<std::string_view, 1> kMariaDbEventTime = {
    "ALTER TABLE tarnix_event ADD COLUMN server_time_utc DATETIME(6)",
};
inline constexpr std::array<std::string_view, 1> kMariaDbDropFormerIndex = {
    "DROP INDEX tarnix_event_claim ON tarnix_event",
};
inline constexpr std::array<std::string_view, 1> kMariaDbTruncateGuard = {
    "CREATE TABLE tarnix_truncate_guard (\n"
    "  card_format SMALLINT,\n"
    "  facility INTEGER,\n"
    "  card_number BIGINT,\n"
    "  attempt INTEGER,\n"
    "  FOREIGN KEY (card_format, facility, card_number, attempt)\n"
    "    REFERENCES tarnix_claim (card_format, facility, card_number, attempt),\n"
    "  FOREIGN KEY (card_format, facility, card_number, attempt)\n"
    "    REFERENCES tarnix_event (card_format, facility, card_number, attempt)\n"
    ") ENGINE=InnoDB",
};
inline constexpr std::array<std::string_view, 1> kMariaDbClaimRules = {
    "CREATE TRIGGER tarnix_claim_rules BEFORE INSERT ON tarnix_claim FOR EACH ROW\n"
    "BEGIN\n"
    "  SET NEW.server_login = USER(), NEW.server_time_utc = UTC_TIMESTAMP(6);\n"
    "  -- An attempt already taken meets the key; one beyond the next is refused.\n"
    "  IF NEW.attempt < 1 OR NEW.attempt > (SELECT COALESCE(MAX(attempt), 0) + 1 FROM tarnix_claim\n"
    "      WHERE card_format = NEW.card_format AND facility = NEW.facility AND card_number = NEW.card_number) THEN\n"
    "    SIGNAL SQLSTATE 'TX001' SET MESSAGE_TEXT = 'a claim takes the next attempt of its identity';\n"
    "  END IF;\n"
    "  IF NOT EXISTS (SELECT 1 FROM tarnix_event WHERE card_format = NEW.card_format\n"
    "      AND (facility = NEW.facility OR facility IS NULL AND NEW.facility = 0) AND card_number = NEW.card_number\n"
    "      AND attempt = NEW.attempt AND outcome = 'started' AND server_login = NEW.server_login) THEN\n"
    "    SIGNAL SQLSTATE 'TX001'\n"
    "      SET MESSAGE_TEXT = 'a claim is taken with its started row, inserted before it by the same login';\n"
    "  END IF;\n"
    "END",
};
inline constexpr std::array<std::string_view, 1> kMariaDbEventRules = {
    "CREATE TRIGGER tarnix_event_rules BEFORE INSERT ON tarnix_event FOR EACH ROW\n"
    "BEGIN\n"
    "  SET NEW.server_login = USER(), NEW.server_time_utc = UTC_TIMESTAMP(6);\n"
    "  IF NEW.attempt IS NOT NULL AND NEW.outcome = 'started' THEN\n"
    "    -- Another desk's claim took this attempt: told as its key would.\n"
    "    IF EXISTS (SELECT 1 FROM tarnix_claim WHERE card_format = NEW.card_format\n"
    "        AND facility = COALESCE(NEW.facility, 0) AND card_number = NEW.card_number\n"
    "        AND attempt = NEW.attempt) THEN\n"
    "      SIGNAL SQLSTATE '23000' SET MESSAGE_TEXT = 'a started row comes before its claim';\n"
    "    END IF;\n"
    "  ELSEIF NEW.attempt IS NOT NULL THEN\n"
    "    -- Locking reads: two outcomes of one claim cannot pass at once.\n"
    "    IF (SELECT COUNT(*) FROM tarnix_claim WHERE card_format = NEW.card_format\n"
    "        AND facility = COALESCE(NEW.facility, 0) AND card_number = NEW.card_number\n"
    "        AND attempt = NEW.attempt AND server_login = NEW.server_login FOR UPDATE) = 0 THEN\n"
    "      SIGNAL SQLSTATE 'TX001' SET MESSAGE_TEXT = 'an outcome closes only a claim of the same login';\n"
    "    END IF;\n"
    "    IF (SELECT COUNT(*) FROM tarnix_event WHERE card_format = NEW.card_format\n"
    "        AND (facility = NEW.facility OR facility IS NULL AND NEW.facility IS NULL)\n"
    "        AND card_number = NEW.card_number AND attempt = NEW.attempt AND outcome <> 'started'\n"
    "        LOCK IN SHARE MODE) > 0 THEN\n"
    "      SIGNAL SQLSTATE 'TX001' SET MESSAGE_TEXT = 'a claim is closed once';\n"
    "    END IF;\n"
    "  END IF;\n"
    "END",
};

inline constexpr std::array<SchemaPart, 14> kMariaDbSchema = {{
    {SchemaPartKind::Table, "tarnix_claim", "tarnix_claim", kMariaDbClaimTable},
    {SchemaPartKind::Table, "tarnix_event", "tarnix_event", kMariaDbEventTable},
    // Before the columns are added, which then take the table's character set.
    {SchemaPartKind::Rule, "tarnix_claim", "text of tarnix_claim as utf8mb4", kMariaDbClaimUnicode,
     "SELECT COUNT(*) FROM information_schema.tables t WHERE t.table_schema = DATABASE() "
     "AND t.table_name = 'tarnix_claim' AND t.table_collation LIKE 'utf8mb4%' AND NOT EXISTS (SELECT 1 FROM "
     "information_schema.columns c WHERE c.table_schema = t.table_schema AND c.table_name = t.table_name "
     "AND c.character_set_name <> 'utf8mb4')"},
    {SchemaPartKind::Rule, "tarnix_event", "text of tarnix_event as utf8mb4", kMariaDbEventUnicode,
     "SELECT COUNT(*) FROM information_schema.tables t WHERE t.table_schema = DATABASE() "
     "AND t.table_name = 'tarnix_event' AND t.table_collation LIKE 'utf8mb4%' AND NOT EXISTS (SELECT 1 FROM "
     "information_schema.columns c WHERE c.table_schema = t.table_schema AND c.table_name = t.table_name "
     "AND c.character_set_name <> 'utf8mb4')"},
    {SchemaPartKind::Column, "tarnix_claim", "server_login", kMariaDbClaimLogin},
    {SchemaPartKind::Column, "tarnix_claim", "server_time_utc", kMariaDbClaimTime},
    {SchemaPartKind::Column, "tarnix_event", "server_login", kMariaDbEventLogin},
    {SchemaPartKind::Column, "tarnix_event", "server_time_utc", kMariaDbEventTime},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_card", kEventCardIndex},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_time", kEventTimeIndex},
    {SchemaPartKind::FormerIndex, "tarnix_event", "tarnix_event_claim", kMariaDbDropFormerIndex},
    // After the card index, which its foreign key needs.
    {SchemaPartKind::Table, "tarnix_truncate_guard", "tarnix_truncate_guard", kMariaDbTruncateGuard},
    {SchemaPartKind::Rule, "tarnix_claim", "tarnix_claim_rules", kMariaDbClaimRules,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = DATABASE() "
     "AND trigger_name = 'tarnix_claim_rules'"},
    {SchemaPartKind::Rule, "tarnix_event", "tarnix_event_rules", kMariaDbEventRules,
     "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = DATABASE() "
     "AND trigger_name = 'tarnix_event_rules'"},
}};

// ---------------------------------------------------------------------------
// Any other server: standard SQL, the same tables and indexes, and no rules:
// nothing fills the login and the server's time, and nothing stops a desk
// from inserting what it likes.

inline constexpr std::array<std::string_view, 1> kStandardClaimTable = {
    "CREATE TABLE tarnix_claim (\n"
    "  card_format SMALLINT NOT NULL,\n"
    "  facility INTEGER NOT NULL,\n"
    "  card_number BIGINT NOT NULL,\n"
    "  attempt INTEGER NOT NULL,\n"
    "  server_login VARCHAR(384),\n"
    "  server_time_utc TIMESTAMP,\n"
    "  PRIMARY KEY (card_format, facility, card_number, attempt)\n"
    ")",
};
inline constexpr std::array<std::string_view, 1> kStandardEventTable = {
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
    "  attempt INTEGER,\n"
    "  server_login VARCHAR(384),\n"
    "  server_time_utc TIMESTAMP\n"
    ")",
};
inline constexpr std::array<std::string_view, 1> kStandardClaimLogin = {
    "ALTER TABLE tarnix_claim ADD server_login VARCHAR(384)"};
inline constexpr std::array<std::string_view, 1> kStandardClaimTime = {
    "ALTER TABLE tarnix_claim ADD server_time_utc TIMESTAMP"};
inline constexpr std::array<std::string_view, 1> kStandardEventLogin = {
    "ALTER TABLE tarnix_event ADD server_login VARCHAR(384)"};
inline constexpr std::array<std::string_view, 1> kStandardEventTime = {
    "ALTER TABLE tarnix_event ADD server_time_utc TIMESTAMP"};

inline constexpr std::array<SchemaPart, 9> kStandardSchema = {{
    {SchemaPartKind::Table, "tarnix_claim", "tarnix_claim", kStandardClaimTable},
    {SchemaPartKind::Table, "tarnix_event", "tarnix_event", kStandardEventTable},
    {SchemaPartKind::Column, "tarnix_claim", "server_login", kStandardClaimLogin},
    {SchemaPartKind::Column, "tarnix_claim", "server_time_utc", kStandardClaimTime},
    {SchemaPartKind::Column, "tarnix_event", "server_login", kStandardEventLogin},
    {SchemaPartKind::Column, "tarnix_event", "server_time_utc", kStandardEventTime},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_card", kEventCardIndex},
    {SchemaPartKind::Index, "tarnix_event", "tarnix_event_time", kEventTimeIndex},
    {SchemaPartKind::FormerIndex, "tarnix_event", "tarnix_event_claim", kPostgresDropFormerIndex},
}};

}  // namespace tarnix
