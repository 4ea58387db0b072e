// The cost of one command of our own code: the press of Read or Write on the
// window, through the command to a reader that answers at once. A press ends
// by handling the input that waited while its command ran, which in Qt also
// runs the repaint of an entry whose text the command changed.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_window.h"

namespace {

void ReadCommand(benchmark::State& state) {
  tarnix::BenchWindow bench;
  QAbstractButton& read = bench.Button("cmdIDRead");
  for (auto _ : state) read.click();
}
BENCHMARK(ReadCommand)->Unit(benchmark::kMicrosecond);

// WG26 as the window starts, ADD 1 ticked: each write also steps the card
// number on. Each written card is read back before it counts, unless the
// check is switched off.
template <typename Window>
void PressWrite(benchmark::State& state, bool checked) {
  Window bench;
  bench.desk.checkWrites = checked;
  bench.Button("chkIDADD1").setChecked(true);
  QAbstractButton& write = bench.Button("cmdIDWrite");
  // A write that failed (a library not found, a check failed) would be
  // measured as a quick one: it says so instead.
  int messages = 0;
  bench.window.SetMessageSink([&messages](const tarnix::OperatorMessage&) { ++messages; });
  for (auto _ : state) write.click();
  if (messages > 0) state.SkipWithError("a write told the operator something: it did not go through");
}

void WriteCommandAdd1(benchmark::State& state) { PressWrite<tarnix::BenchWindow>(state, true); }
BENCHMARK(WriteCommandAdd1)->Unit(benchmark::kMicrosecond);

// The same on the simulated reader, its library loaded as the program loads
// a reader's: with the check, and without it.
void SimulatedReaderWriteAdd1(benchmark::State& state) {
  PressWrite<tarnix::SimulatedReaderBenchWindow>(state, true);
}
BENCHMARK(SimulatedReaderWriteAdd1)->Unit(benchmark::kMicrosecond);

void SimulatedReaderWriteAdd1NotChecked(benchmark::State& state) {
  PressWrite<tarnix::SimulatedReaderBenchWindow>(state, false);
}
BENCHMARK(SimulatedReaderWriteAdd1NotChecked)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tarnix::UseOffscreenPlatform();
  QApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
