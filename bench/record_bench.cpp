// What the card record costs a Write: its two rows (started, before the
// reader is called, and the outcome after), each appended under the lock and
// put on stable storage (fsync) before the command goes on, in a record on
// the disk the build is on, beside this program. Once to a record just
// begun, once to one of a million rows, which must cost the same: an append
// reads only the record's end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "card_record_file.h"
#include "local_time.h"
#include "record_row.h"

namespace {

tarnix::CardEvent Write(std::uint64_t number, tarnix::CardOutcome outcome) {
  return {std::chrono::system_clock::now(),
          "DESK-07",
          "operator",
          tarnix::CardCommand::Write,
          tarnix::CardFields{26, 5, number},
          false,
          outcome,
          {}};
}

// A folder of its own beside this program, removed again when this goes.
class BenchFolder {
 public:
  BenchFolder()
      : path_(std::filesystem::canonical("/proc/self/exe").parent_path() /
              ("record-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  std::filesystem::path Record() const { return path_ / "card-record.csv"; }

 private:
  std::filesystem::path path_;
};

void RecordAWrite(benchmark::State& state) {
  const BenchFolder folder;
  const auto rowsBefore = static_cast<std::uint64_t>(state.range(0));
  if (rowsBefore > 0) {
    const tarnix::CardEvent event = Write(0, tarnix::CardOutcome::Written);
    const std::string row = tarnix::RecordRow(event, tarnix::LocalTimeText(event.time));
    std::ofstream record(folder.Record(), std::ios::binary);
    record << tarnix::kByteOrderMark << tarnix::RecordHeader();
    for (std::uint64_t written = 0; written < rowsBefore; ++written) record << row;
  }
  tarnix::CardRecordFile record(folder.Record());
  std::uint64_t number = 0;
  // Once untimed, which puts the rows written above on the disk.
  record.Append(Write(number, tarnix::CardOutcome::Written));
  for (auto _ : state) {
    ++number;
    record.Append(Write(number, tarnix::CardOutcome::Started));
    record.Append(Write(number, tarnix::CardOutcome::Written));
  }
}
BENCHMARK(RecordAWrite)->Arg(0)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
