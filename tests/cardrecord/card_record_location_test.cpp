/*
 * Checks where the card record goes by default. On Windows it is under the local application data
 * folder. Elsewhere it is under the XDG data folder, else the home folder, else the account's home
 * from the password database.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "card_record_location.h"
#include "environment.h"
#include "path_text.h"

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace tarnix {
namespace {

#if defined(_WIN32)
// Found otherwise than the code under test finds it: in the variable
// Windows gives every program.
TEST(CardRecordLocationTest, RecordIsInTheLocalApplicationData) {
  EXPECT_EQ(PathText(DefaultCardRecordPath()), EnvironmentVariable("LOCALAPPDATA").value_or("") + "\\Tarnix\\card-record.csv");
}
#else
TEST(CardRecordLocationTest, RecordIsInTheXdgDataFolderElseInTheHomesLocalShare) {
  const struct {
    std::optional<std::string> dataHome;
    std::string home;
    std::string path;
  } cases[] = {
      {"/srv/data", "/home/op", "/srv/data/tarnix/card-record.csv"},
      {std::nullopt, "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
      {"", "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
      {"relative/data", "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
  };
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty or relative falls back to
  // HOME's .local/share.
  for (const auto& [dataHome, home, path] : cases) {
    const Variable data("XDG_DATA_HOME", dataHome);
    const Variable homeFolder("HOME", home);
    EXPECT_EQ(DefaultCardRecordPath(), path) << dataHome.value_or("unset");
  }
  // Without HOME, the home the password database gives the account.
  const Variable noData("XDG_DATA_HOME", std::nullopt);
  const Variable noHome("HOME", std::nullopt);
  // The entry for the effective user, the account the process runs as.
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(DefaultCardRecordPath(), std::filesystem::path(account->pw_dir) / ".local/share/tarnix/card-record.csv");
}
#endif

}  // namespace
}  // namespace tarnix
