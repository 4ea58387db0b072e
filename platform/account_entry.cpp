/*
 * Looks up the effective user's password entry, growing the buffer for getpwuid_r until the entry
 * fits.
 */
#include "account_entry.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tarnix {

std::optional<AccountEntry> ThisAccountEntry() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer was too small, so it doubles and retries, e.g. 1024 bytes then 2048;
  // any other failure leaves found null.
  while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr) return std::nullopt;
  return AccountEntry{found->pw_name, found->pw_dir};
}

}  // namespace tarnix
