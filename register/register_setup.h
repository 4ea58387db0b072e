#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// Setting up a register and trying it, for the administrator. Each returns
// what it found as plain values for the console program to print, and
// never throws for the register's sake. connection: an ODBC connection
// string, or the name of a data source.

struct RegisterInit {
  std::string name;    // the register, without secrets
  std::string server;  // the database server, with its version; empty where not reached
  // What was made where it was missing, in order: "table tarnix_claim",
  // "column tarnix_event.server_login", "index tarnix_event_time", "rule
  // tarnix_claim_rules", "dropped index tarnix_event_claim"; none where the
  // register was up to date.
  std::vector<std::string> made;
  bool oldRowsKeepNull = false;  // columns were added to tables that were there
  bool rulesEnforced = false;    // the server is one the register holds its rules on
  std::string problem;           // why it stopped, in plain words; empty when done
};

// Makes the register's tables, indexes and rules where they are missing: a
// register an earlier version made is brought up to date, its rows kept as
// they are, and one that is up to date is left as it is.
RegisterInit InitRegister(std::string_view connection);

struct RegisterCheck {
  std::string name;  // the register, without secrets
  // The ODBC drivers installed for programs of this one's width.
  std::vector<std::string> installedDrivers;
  std::string driver;            // the one connected through, with its version; empty where none
  std::string server;            // the database server, with its version
  bool reachable = false;        // connected and logged in
  bool tablesPresent = false;    // with every column this version uses
  bool writable = false;         // a claim, its started row and outcome inserted, then rolled back
  bool rulesEnforced = false;    // the server filled in the login and time, by the register's rules
  bool historyProtected = false;  // the account can neither update, delete nor truncate
  // What the account was allowed, of UPDATE, DELETE and TRUNCATE on the
  // register's tables: "UPDATE tarnix_claim", ...
  std::vector<std::string> historyChanges;
  std::string problem;                // the first thing that keeps the desks from using it; empty where none
  std::vector<std::string> warnings;  // what works, but should not stay so
};

// Whether the register is reachable and writable, and whether the account
// could change its history, without leaving a row behind or losing one.
RegisterCheck CheckRegister(std::string_view connection);

}  // namespace tarnix
