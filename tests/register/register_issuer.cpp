// One desk issuing a run of cards through the register, as the write
// command would record it: a started row for each, then written or, where
// the register refuses the identity, not written. Prints how many it claimed
// and how many were refused.
//
//   register_issuer CONNECTION COMPUTER FIRST COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "identity_already_issued.h"
#include "register_test_events.h"
#include "shared_register.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: register_issuer CONNECTION COMPUTER FIRST COUNT\n");
    return 2;
  }
  tarnix::SharedRegister desk(argv[1]);
  const std::uint64_t first = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t count = std::strtoull(argv[4], nullptr, 10);
  int claimed = 0;
  int refused = 0;
  try {
    for (std::uint64_t number = first; number < first + count; ++number) {
      const tarnix::CardEvent started = tarnix::StartedWrite(tarnix::Wg26(9, number), argv[2], "operator");
      try {
        desk.Append(started);
      } catch (const tarnix::IdentityAlreadyIssued&) {
        ++refused;
        desk.Append(tarnix::OutcomeOf(started, tarnix::CardOutcome::AlreadyIssued));
        continue;
      }
      ++claimed;
      desk.Append(tarnix::OutcomeOf(started, tarnix::CardOutcome::Written));
    }
  } catch (const tarnix::JournalError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%d %d\n", claimed, refused);
  return 0;
}
