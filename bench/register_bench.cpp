// The shared register's cost per card on a server on the loopback, through
// unixODBC and its driver: a Write is the claim (the identity looked up, the
// started row and the claim inserted, committed) and its outcome (one row,
// committed). Claims alone are timed on an empty register and on one
// holding 1,000,000 issued identities, each claim of a fresh identity that
// sorts among the ones there. bench/run_bench.py starts each server
// (PostgreSQL, MariaDB), has this program make both registers' tables and
// rules (register_bench init), fills one, and passes them in
// TARNIX_BENCH_EMPTY_REGISTER and TARNIX_BENCH_FULL_REGISTER.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "register_setup.h"
#include "shared_register.h"

namespace {

// The full register holds the even WG34 numbers from 2 to 2,000,000; every
// register here is claimed at odd numbers, counting up.
constexpr std::uint8_t kFormat = 34;

tarnix::CardEvent StartedWrite(std::uint64_t number) {
  tarnix::CardEvent event;
  event.time = std::chrono::system_clock::now();
  event.computer = "bench";
  event.account = "bench";
  event.command = tarnix::CardCommand::Write;
  event.card = tarnix::CardFields{kFormat, std::nullopt, number};
  event.lock = false;
  event.outcome = tarnix::CardOutcome::Started;
  return event;
}

const char* ConnectionIn(const char* variable) {
  const char* connection = std::getenv(variable);
  return connection != nullptr ? connection : "";
}

// A desk on one register, connected before the timing starts, and the next
// number it claims.
struct BenchDesk {
  explicit BenchDesk(const char* variable) : desk(ConnectionIn(variable)) { Claim(); }

  tarnix::CardEvent Claim() {
    const tarnix::CardEvent started = StartedWrite(next);
    next += 2;
    desk.Append(started);
    return started;
  }

  tarnix::SharedRegister desk;
  std::uint64_t next = 1;
};

BenchDesk& EmptyRegister() {
  static BenchDesk desk("TARNIX_BENCH_EMPTY_REGISTER");
  return desk;
}

BenchDesk& FullRegister() {
  static BenchDesk desk("TARNIX_BENCH_FULL_REGISTER");
  return desk;
}

void RegisterWrite(benchmark::State& state) {
  BenchDesk& bench = EmptyRegister();
  for (auto _ : state) {
    tarnix::CardEvent written = bench.Claim();
    written.outcome = tarnix::CardOutcome::Written;
    bench.desk.Append(written);
  }
}
BENCHMARK(RegisterWrite)->Unit(benchmark::kMicrosecond);

void RegisterClaimEmpty(benchmark::State& state) {
  BenchDesk& bench = EmptyRegister();
  for (auto _ : state) bench.Claim();
}
BENCHMARK(RegisterClaimEmpty)->Unit(benchmark::kMicrosecond);

void RegisterClaimFull(benchmark::State& state) {
  BenchDesk& bench = FullRegister();
  for (auto _ : state) bench.Claim();
}
BENCHMARK(RegisterClaimFull)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && std::string_view(argv[1]) == "init") {
    for (const char* variable : {"TARNIX_BENCH_EMPTY_REGISTER", "TARNIX_BENCH_FULL_REGISTER"}) {
      const tarnix::RegisterInit init = tarnix::InitRegister(ConnectionIn(variable));
      if (!init.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", init.name.c_str(), init.problem.c_str());
        return 1;
      }
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
