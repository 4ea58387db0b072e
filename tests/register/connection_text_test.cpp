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
    {" Pwd = spaced ;Server=db;", "Server=db", {" spaced "}},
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

TEST(ConnectionTextTest, TakesEverySecretOutOfADriversWords) {
  EXPECT_EQ(WithoutSecrets("login s3cret failed for s3cret; se;cr}et", {"s3cret", "se;cr}et"}),
            "login *** failed for ***; ***");
  EXPECT_EQ(WithoutSecrets("no secret here", {}), "no secret here");
}

}  // namespace
}  // namespace tarnix
