#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader_library_location.h"
#include "recording_reader_library.h"
#include "shared_library.h"

namespace tarnix {

// Where the binding finds exactly this library file, and nothing else.
inline ReaderLibraryLocation LocationOf(const std::filesystem::path& library) {
  return {library.filename().string(), {library.parent_path()}, {}, false};
}

// The test's own view of a recording library the binding has loaded: the
// same file, so the same loaded library, the same record and the same card.
class RecordingLibraryView {
 public:
  explicit RecordingLibraryView(const std::filesystem::path& path) {
    SharedLibrary::Failure failure;
    library_ = SharedLibrary::Open(path, failure);
    if (library_ == nullptr) throw std::runtime_error(failure.reason);
  }

  std::vector<RecordedCall> Calls() const {
    int count = 0;
    const RecordedCall* calls = Function<RecordedCallsFunction>(kRecordedCallsName)(&count);
    return {calls, calls + count};
  }
  RecordedCall LastCall() const {
    const std::vector<RecordedCall> calls = Calls();
    return calls.empty() ? RecordedCall{} : calls.back();
  }
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const RecordedCall& call : Calls()) names.emplace_back(call.entryPoint);
    return names;
  }

  void Reset() const { Function<ResetRecordingFunction>(kResetRecordingName)(); }
  void SetStatus(int status) const { SetStatuses(status, status, status); }
  void SetStatuses(int getsnr, int write, int buzzer) const {
    Function<SetStatusesFunction>(kSetStatusesName)(getsnr, write, buzzer);
  }
  void LayCard(const std::array<unsigned char, 5>& card) const {
    Function<LayCardFunction>(kLayCardName)(card.data());
  }
  void SetCardIgnoresWrites(bool ignores) const {
    Function<SetCardIgnoresWritesFunction>(kSetCardIgnoresWritesName)(ignores ? 1 : 0);
  }
  void MissReads(int reads, int status) const { Function<MissReadsFunction>(kMissReadsName)(reads, status); }
  // What the library's MF_Write does during each call, from now on.
  void DuringWrite(std::function<void()> action) {
    duringWrite_ = std::make_unique<std::function<void()>>(std::move(action));
    Function<SetDuringWriteFunction>(kSetDuringWriteName)(
        [](void* context) { (*static_cast<std::function<void()>*>(context))(); }, duringWrite_.get());
  }

 private:
  template <typename FunctionPointer>
  FunctionPointer Function(const char* name) const {
    return reinterpret_cast<FunctionPointer>(library_->Find(name));
  }

  std::unique_ptr<SharedLibrary> library_;
  std::unique_ptr<std::function<void()>> duringWrite_;
};

}  // namespace tarnix
