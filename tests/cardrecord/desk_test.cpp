/*
 * Checks that ThisDesk gives the computer and account names the system itself gives, found here by
 * other means, and that DefaultCardRecordPath picks each platform's data folder. On Linux the
 * Variable guard sets or clears one environment variable for a scope and puts the earlier value
 * back when that scope ends, so each case sees only its own XDG_DATA_HOME and HOME.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "card_record_location.h"
#include "desk.h"
#include "record_files.h"
#include "shared_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace tarnix {
namespace {

#if defined(_WIN32)
std::string Environment(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  // The call returns the count of characters copied, without the closing NUL, so the resize drops
  // the padding; an unset variable returns zero and gives an empty text.
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return PathText(value);
}

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Found otherwise than the code under test finds them: in the variables
// Windows gives every program.
TEST(DeskTest, ComputerAndAccountAreTheSystemsNames) {
  const Desk desk = ThisDesk();
  // The old name is the network name in capitals, cut to 15 characters.
  EXPECT_EQ(Lower(desk.computer).substr(0, 15), Lower(Environment(L"COMPUTERNAME")));
  EXPECT_EQ(desk.account, Environment(L"USERNAME"));
  // A name cut from a fixed-size buffer at the wrong length would carry NUL padding, which these
  // two checks catch.
  EXPECT_EQ(desk.computer.find('\0'), std::string::npos);
  EXPECT_EQ(desk.account.find('\0'), std::string::npos);
}

TEST(CardRecordLocationTest, RecordIsInTheLocalApplicationData) {
  EXPECT_EQ(PathText(DefaultCardRecordPath()), Environment(L"LOCALAPPDATA") + "\\Tarnix\\card-record.csv");
}
#else
TEST(DeskTest, ComputerAndAccountAreTheSystemsNames) {
  const Desk desk = ThisDesk();
  std::string hostname = FileBytes("/proc/sys/kernel/hostname");
  // Strips the trailing newline; if the file held only newlines, npos + 1 wraps to 0 and the whole
  // text is erased.
  hostname.erase(hostname.find_last_not_of('\n') + 1);
  EXPECT_EQ(desk.computer, hostname);
  EXPECT_FALSE(desk.account.empty());
  EXPECT_EQ(desk.account.find('\0'), std::string::npos);
}

// An environment variable set or unset for as long as this lives.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    // The earlier value is kept before anything changes so the destructor can restore it; old_
    // stays empty when the variable was unset.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Variable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  // The name is not copied, so it must outlive this object, as the string literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CardRecordLocationTest, RecordIsInTheXdgDataFolderElseInTheHomesLocalShare) {
  const struct {
    const char* dataHome;
    const char* home;
    std::string path;
  } cases[] = {
      {"/srv/data", "/home/op", "/srv/data/tarnix/card-record.csv"},
      {nullptr, "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
      {"", "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
      {"relative/data", "/home/op", "/home/op/.local/share/tarnix/card-record.csv"},
  };
  // Both guards end with each iteration, in reverse order, so HOME and XDG_DATA_HOME are back to
  // their earlier values before the next case.
  for (const auto& [dataHome, home, path] : cases) {
    const Variable data("XDG_DATA_HOME", dataHome);
    const Variable homeFolder("HOME", home);
    EXPECT_EQ(DefaultCardRecordPath(), path) << (dataHome ? dataHome : "unset");
  }
  // Without HOME, the home the password database gives the account.
  const Variable noData("XDG_DATA_HOME", nullptr);
  const Variable noHome("HOME", nullptr);
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(DefaultCardRecordPath(), std::filesystem::path(account->pw_dir) / ".local/share/tarnix/card-record.csv");
}
#endif

}  // namespace
}  // namespace tarnix
