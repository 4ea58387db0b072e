#include "connection_text.h"

#include <gtest/gtest.h>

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

TEST(ConnectionTextTest, TakesEverySecretOutOfADriversWords) {
  EXPECT_EQ(WithoutSecrets("login s3cret failed for s3cret; se;cr}et", {"s3cret", "se;cr}et"}),
            "login *** failed for ***; ***");
  EXPECT_EQ(WithoutSecrets("no secret here", {}), "no secret here");
}

}  // namespace
}  // namespace tarnix
