#include "connection_text.h"

#include <gtest/gtest.h>

#include "server_engines.h"

namespace tarnix {
namespace {

struct ConnectionCase {
  const char* connection;
  const char* name;
  std::vector<std::string> secrets;
};

const ConnectionCase kConnectionCases[] = {
    {"TarnixRegister", "DSN=TarnixRegister", {}},
    {"Driver={PostgreSQL Unicode};Server=db;Uid=desk;Pwd=s3cret",
     "Driver={PostgreSQL Unicode};Server=db;Uid=desk",
     {"s3cret"}},
    {"DSN=cards;PASSWORD=hunter2;Database=x", "DSN=cards;Database=x", {"hunter2"}},
    // A braced value may hold semicolons, and "}}" for a brace.
    {"Driver={X};pwd={se;cr}}et};Server=db", "Driver={X};Server=db", {"se;cr}et"}},
    // The blanks around a value are no part of it.
    {" Pwd = spaced ;Server=db;", "Server=db", {"spaced"}},
    // A secret among a value's settings of its own is masked where it stands.
    {"Driver={PostgreSQL Unicode};pqopt={password=s3cr3t sslmode=require};Server=db",
     "Driver={PostgreSQL Unicode};pqopt={password=*** sslmode=require};Server=db",
     {"s3cr3t"}},
    {"pqopt={sslmode=require passfile = /p password='it\\'s x'}", "pqopt={sslmode=require passfile = *** password=***}",
     {"/p", "it's x"}},
    {"Server=db;SSLPassword=k1;AccessToken=t1;ClientSecret=c1;Uid=u", "Server=db;Uid=u", {"k1", "t1", "c1"}},
    {"Server=db;Pwd=", "Server=db", {}},
};

TEST(ConnectionTextTest, NamesTheRegisterWithoutItsSecrets) {
  for (const ConnectionCase& test : kConnectionCases) {
    SCOPED_TRACE(test.connection);
    EXPECT_EQ(RegisterName(test.connection), test.name);
    EXPECT_EQ(ConnectionSecrets(ConnectionString(test.connection)), test.secrets);
  }
}

TEST(ConnectionTextTest, ABareNameIsADataSource) {
  EXPECT_EQ(ConnectionString("TarnixRegister"), "DSN=TarnixRegister");
  EXPECT_EQ(ConnectionString("Driver={PostgreSQL Unicode};Server=db"), "Driver={PostgreSQL Unicode};Server=db");
}

// What the driver is given: the seconds left at login for every driver that
// takes its time limits from the connection string, in place of the
// administrator's own, whatever their spelling; the rest as it was.
TEST(ConnectionTextTest, TheTimeLimitGoesIntoTheConnectionStringInPlaceOfAnyThere) {
  const struct {
    const char* connection;
    const char* limited;
  } cases[] = {
      {"DSN=TarnixRegister", "DSN=TarnixRegister;CONN_TIMEOUT=7;READ_TIMEOUT=7;WRITE_TIMEOUT=7;"},
      {"Driver={MariaDB Unicode};Server=db;conn_timeout=60;Pwd={a;b};Read_Timeout = 600;",
       "Driver={MariaDB Unicode};Server=db;Pwd={a;b};CONN_TIMEOUT=7;READ_TIMEOUT=7;WRITE_TIMEOUT=7;"},
  };
  for (const auto& [connection, limited] : cases) EXPECT_EQ(WithTimeLimit(connection, 7), limited);
}

TEST(ConnectionTextTest, TakesEveryWholeSecretOutOfADriversWords) {
  const struct {
    const char* words;
    std::vector<std::string> secrets;
    const char* said;
  } cases[] = {
      {"login s3cret failed for s3cret; se;cr}et", {"s3cret", "se;cr}et"}, "login *** failed for ***; ***"},
      {"no secret here", {}, "no secret here"},
      // A short password is no part of the driver's longer words.
      {"password authentication failed for user e at e.", {"e"}, "password authentication failed for user *** at ***."},
      {"Access denied for user 'desk'@'x' (using password: YES)", {"pass", "YES"},
       "Access denied for user 'desk'@'x' (using password: ***)"},
      // Where the secret ends in no letter, whatever follows it is not its word.
      {"key=p@ss!word", {"p@ss!"}, "key=***word"},
      // One secret within another is masked whole.
      {"ab abc", {"ab", "abc"}, "*** ***"},
  };
  for (const auto& [words, secrets, said] : cases) {
    SCOPED_TRACE(words);
    EXPECT_EQ(WithoutSecrets(words, secrets), said);
  }
}

}  // namespace
}  // namespace tarnix
