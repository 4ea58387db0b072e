// A reader library that records what it is handed. Each entry point copies
// its byte arguments and its buffers in full, then overwrites every byte of
// each buffer with its complement, so a test sees that the whole buffer went
// in and came back. A card laid on it is then put where a caller may rely on
// it: a read that succeeds returns the card in head[0] and body[0..3], a
// write that succeeds stores block[1..5] as the card, unless the card is set
// to ignore writes. Each entry point returns the status set for it (a read
// that is to miss the card, the status set for that); a write first does
// what the test asked it to do during the call. A program's test scripts it
// through the environment instead (recording_reader_library.h), and may make
// each write take its time.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reader_library_abi.h"
#include "recording_reader_library.h"

#if defined(_WIN32)
#define RECORDING_LIBRARY_API extern "C" __declspec(dllexport)
#else
#define RECORDING_LIBRARY_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

namespace protocol = tarnix::protocol;
constexpr int kHeadSize = static_cast<int>(protocol::kHeadBufferSize);
constexpr int kBodySize = static_cast<int>(protocol::kBodyBufferSize);
using Card = std::array<unsigned char, 5>;

std::array<RecordedCall, kRecordedCallCapacity> calls{};
int callCount = 0;
int getsnrStatus = 0;
int writeStatus = 0;
int buzzerStatus = 0;
std::optional<Card> card;
bool cardIgnoresWrites = false;
int readsToMiss = 0;
int missedReadStatus = 0;
WriteActionFunction duringWrite = nullptr;
void* duringWriteContext = nullptr;

// What the environment scripts, read at the first call.
struct Script {
  std::string cardFile;
  std::string callsFile;
  std::vector<int> statuses[3];  // MF_Getsnr, MF_Write, ControlBuzzer
  int calls[3] = {};
  int writeSeconds = 0;
};
enum EntryPoint { kGetsnr, kWrite, kBuzzer };
constexpr const char* kEntryPointNames[] = {"MF_Getsnr", "MF_Write", "ControlBuzzer"};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::optional<Card> CardFromFile(const std::string& file) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) return std::nullopt;
  Card read{};
  unsigned value = 0;
  bool whole = true;
  for (unsigned char& byte : read) {
    whole = whole && std::fscanf(stream, "%2x", &value) == 1;
    byte = static_cast<unsigned char>(value);
  }
  std::fclose(stream);
  return whole ? std::optional(read) : std::nullopt;
}

Script& TheScript() {
  static Script script = [] {
    Script read;
    read.cardFile = Variable(kCardFileVariable);
    read.callsFile = Variable(kCallsFileVariable);
    if (!read.cardFile.empty()) card = CardFromFile(read.cardFile);
    if (Variable(kCardIgnoresWritesVariable) == "1") cardIgnoresWrites = true;
    read.writeSeconds = std::atoi(Variable(kWriteSecondsVariable).c_str());
    // "MF_Write=0,-3,0": the name, then its statuses.
    const std::string statuses = Variable(kStatusesVariable);
    for (std::size_t at = 0; at < statuses.size();) {
      const std::size_t end = std::min(statuses.find(' ', at), statuses.size());
      const std::string entry = statuses.substr(at, end - at);
      at = end + 1;
      const std::size_t equals = entry.find('=');
      for (int point = kGetsnr; point <= kBuzzer; ++point) {
        if (entry.compare(0, equals, kEntryPointNames[point]) != 0) continue;
        for (std::size_t from = equals + 1; from < entry.size();) {
          const std::size_t comma = std::min(entry.find(',', from), entry.size());
          read.statuses[point].push_back(std::atoi(entry.substr(from, comma - from).c_str()));
          from = comma + 1;
        }
      }
    }
    return read;
  }();
  return script;
}

// The status the entry point answers this call: the script's, where it
// gives one, else the one set.
int StatusOf(EntryPoint point, int set) {
  Script& script = TheScript();
  const std::vector<int>& statuses = script.statuses[point];
  const int call = script.calls[point]++;
  if (statuses.empty()) return set;
  return statuses[static_cast<std::size_t>(std::min(call, static_cast<int>(statuses.size()) - 1))];
}

void AppendToCallsFile(const RecordedCall& call) {
  const std::string& file = TheScript().callsFile;
  if (file.empty()) return;
  std::FILE* stream = std::fopen(file.c_str(), "ab");
  if (stream == nullptr) return;
  std::fputs(call.entryPoint, stream);
  for (int i = 0; i < call.byteArgumentCount; ++i) std::fprintf(stream, " %d", call.byteArguments[i]);
  std::fputc(' ', stream);
  for (int i = 0; i < call.bufferSizes[0]; ++i) std::fprintf(stream, "%02X", call.buffers[0][i]);
  std::fputc('\n', stream);
  std::fclose(stream);
}

RecordedCall& Record(const char* entryPoint, std::initializer_list<unsigned char> bytes) {
  RecordedCall& call = calls[static_cast<std::size_t>(std::min(callCount, kRecordedCallCapacity - 1))];
  call = RecordedCall{};
  call.callCount = ++callCount;
  std::strncpy(call.entryPoint, entryPoint, sizeof call.entryPoint - 1);
  for (unsigned char byte : bytes) call.byteArguments[call.byteArgumentCount++] = byte;
  return call;
}

void RecordBuffer(RecordedCall& call, unsigned char* buffer, int size) {
  const int index = call.bufferCount++;
  call.bufferSizes[index] = size;
  call.bufferAddresses[index] = buffer;
  std::memcpy(call.buffers[index], buffer, static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
}

}  // namespace

RECORDING_LIBRARY_API const RecordedCall* RecordingLibrary_Calls(int* count) {
  *count = std::min(callCount, kRecordedCallCapacity);
  return calls.data();
}

RECORDING_LIBRARY_API void RecordingLibrary_Reset() {
  callCount = 0;
  getsnrStatus = writeStatus = buzzerStatus = 0;
  card.reset();
  cardIgnoresWrites = false;
  readsToMiss = 0;
  duringWrite = nullptr;
}

RECORDING_LIBRARY_API void RecordingLibrary_SetDuringWrite(WriteActionFunction action, void* context) {
  duringWrite = action;
  duringWriteContext = context;
}

RECORDING_LIBRARY_API void RecordingLibrary_SetStatuses(int getsnr, int write, int buzzer) {
  getsnrStatus = getsnr;
  writeStatus = write;
  buzzerStatus = buzzer;
}

RECORDING_LIBRARY_API void RecordingLibrary_SetCardIgnoresWrites(int ignores) { cardIgnoresWrites = ignores != 0; }

RECORDING_LIBRARY_API void RecordingLibrary_MissReads(int reads, int status) {
  readsToMiss = reads;
  missedReadStatus = status;
}

RECORDING_LIBRARY_API void RecordingLibrary_LayCard(const unsigned char* bytes) {
  card.emplace();
  std::copy_n(bytes, card->size(), card->begin());
}

extern "C" {

int TARNIX_READER_CALL MF_Getsnr(unsigned char mode, unsigned char halt, unsigned char* head, unsigned char* body) {
  int status = StatusOf(kGetsnr, getsnrStatus);
  const bool missed = readsToMiss > 0;
  if (missed) {
    --readsToMiss;
    status = missedReadStatus;
  }
  RecordedCall& call = Record("MF_Getsnr", {mode, halt});
  RecordBuffer(call, head, kHeadSize);
  RecordBuffer(call, body, kBodySize);
  AppendToCallsFile(call);
  if (status == protocol::kStatusDone && card && !missed) {
    head[0] = (*card)[0];
    std::copy_n(card->begin() + 1, 4, body);
  }
  return status;
}

// Left out of the library that lacks an entry point.
#if !defined(RECORDING_LIBRARY_WITHOUT_MF_WRITE)
namespace {

void CardToFile(const std::string& file, const Card& written) {
  if (std::FILE* stream = std::fopen(file.c_str(), "wb")) {
    for (unsigned char byte : written) std::fprintf(stream, "%02X", byte);
    std::fclose(stream);
  }
}

}  // namespace

int TARNIX_READER_CALL MF_Write(unsigned char mode, unsigned char blocks, unsigned char address,
                                unsigned char* block, unsigned char* scratch) {
  const int status = StatusOf(kWrite, writeStatus);
  RecordedCall& call = Record("MF_Write", {mode, blocks, address});
  RecordBuffer(call, block, kHeadSize);
  RecordBuffer(call, scratch, kBodySize);
  AppendToCallsFile(call);
  std::this_thread::sleep_for(std::chrono::seconds(TheScript().writeSeconds));
  if (status == protocol::kStatusDone && !cardIgnoresWrites) {
    card.emplace();
    std::copy_n(call.buffers[0] + 1, card->size(), card->begin());
    if (!TheScript().cardFile.empty()) CardToFile(TheScript().cardFile, *card);
  }
  if (duringWrite != nullptr) duringWrite(duringWriteContext);
  return status;
}
#endif

int TARNIX_READER_CALL ControlBuzzer(unsigned char first, unsigned char second, unsigned char* buffer) {
  const int status = StatusOf(kBuzzer, buzzerStatus);
  RecordedCall& call = Record("ControlBuzzer", {first, second});
  RecordBuffer(call, buffer, kBodySize);
  AppendToCallsFile(call);
  return status;
}

}  // extern "C"
