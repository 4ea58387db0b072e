// A reader library that records what it is handed. Each entry point copies
// its byte arguments and its buffers in full, then overwrites every byte of
// each buffer with its complement, so a test sees that the whole buffer went
// in and came back. A card laid on it is then put where a caller may rely on
// it: a read that succeeds returns the card in head[0] and body[0..3], a
// write that succeeds stores block[1..5] as the card. Each entry point
// returns the status set for it; a write first does what the test asked it
// to do during the call.

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>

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
WriteActionFunction duringWrite = nullptr;
void* duringWriteContext = nullptr;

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

RECORDING_LIBRARY_API void RecordingLibrary_LayCard(const unsigned char* bytes) {
  card.emplace();
  std::copy_n(bytes, card->size(), card->begin());
}

extern "C" {

int TARNIX_READER_CALL MF_Getsnr(unsigned char mode, unsigned char halt, unsigned char* head, unsigned char* body) {
  RecordedCall& call = Record("MF_Getsnr", {mode, halt});
  RecordBuffer(call, head, kHeadSize);
  RecordBuffer(call, body, kBodySize);
  if (getsnrStatus == protocol::kStatusDone && card) {
    head[0] = (*card)[0];
    std::copy_n(card->begin() + 1, 4, body);
  }
  return getsnrStatus;
}

// Left out of the library that lacks an entry point.
#if !defined(RECORDING_LIBRARY_WITHOUT_MF_WRITE)
int TARNIX_READER_CALL MF_Write(unsigned char mode, unsigned char blocks, unsigned char address,
                                unsigned char* block, unsigned char* scratch) {
  RecordedCall& call = Record("MF_Write", {mode, blocks, address});
  RecordBuffer(call, block, kHeadSize);
  RecordBuffer(call, scratch, kBodySize);
  if (writeStatus == protocol::kStatusDone && card) std::copy_n(call.buffers[0] + 1, card->size(), card->begin());
  if (duringWrite != nullptr) duringWrite(duringWriteContext);
  return writeStatus;
}
#endif

int TARNIX_READER_CALL ControlBuzzer(unsigned char first, unsigned char second, unsigned char* buffer) {
  RecordedCall& call = Record("ControlBuzzer", {first, second});
  RecordBuffer(call, buffer, kBodySize);
  return buzzerStatus;
}

}  // extern "C"
