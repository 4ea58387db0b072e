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
  std::string name;                        // the register, without secrets
  std::vector<std::string> tablesCreated;  // none where all were there
  std::vector<std::string> tablesFound;
  std::string problem;  // why it stopped, in plain words; empty when done
};

// Creates the register's tables, with their indexes, where they are
// missing; a table that is there is left as it is, so running it again
// changes nothing.
RegisterInit InitRegister(std::string_view connection);

struct RegisterCheck {
  std::string name;  // the register, without secrets
  // The ODBC drivers installed for programs of this one's width.
  std::vector<std::string> installedDrivers;
  std::string driver;                 // the one connected through, with its version; empty where none
  std::string server;                 // the database server, with its version
  bool reachable = false;             // connected and logged in
  bool tablesPresent = false;         // with every column the program uses
  bool writable = false;              // a claim and a row inserted, then rolled back
  bool historyProtected = false;      // the account can neither update nor delete rows
  std::string problem;                // the first thing that keeps the desks from using it; empty where none
  std::vector<std::string> warnings;  // what works, but should not stay so
};

// Whether the register is reachable and writable, without leaving a row
// behind.
RegisterCheck CheckRegister(std::string_view connection);

}  // namespace tarnix
