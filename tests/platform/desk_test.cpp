#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "desk.h"
#include "environment.h"
#include "test_files.h"

namespace tarnix {
namespace {

#if defined(_WIN32)
std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Found otherwise than the code under test finds them: in the variables
// Windows gives every program.
TEST(DeskTest, ComputerAndAccountAreTheSystemsNames) {
  const Desk desk = ThisDesk();
  // The old name is the network name in capitals, cut to 15 characters.
  EXPECT_EQ(Lower(desk.computer).substr(0, 15), Lower(EnvironmentVariable("COMPUTERNAME").value_or("")));
  EXPECT_EQ(desk.account, EnvironmentVariable("USERNAME"));
  EXPECT_EQ(desk.computer.find('\0'), std::string::npos);
  EXPECT_EQ(desk.account.find('\0'), std::string::npos);
}
#else
TEST(DeskTest, ComputerAndAccountAreTheSystemsNames) {
  const Desk desk = ThisDesk();
  std::string hostname = FileBytes("/proc/sys/kernel/hostname");
  hostname.erase(hostname.find_last_not_of('\n') + 1);
  EXPECT_EQ(desk.computer, hostname);
  EXPECT_FALSE(desk.account.empty());
  EXPECT_EQ(desk.account.find('\0'), std::string::npos);
}
#endif

}  // namespace
}  // namespace tarnix
