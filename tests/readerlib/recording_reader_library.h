#pragma once

// What the recording reader library tells its tests, and how they script it,
// looked up by name in the loaded library like the entry points themselves.

#include "reader_protocol.h"

extern "C" {

struct RecordedCall {
  int callCount;  // calls of any entry point so far, this one included
  char entryPoint[16];
  int byteArgumentCount;
  unsigned char byteArguments[3];
  // The buffers as they arrived, in argument order, as many bytes as the
  // protocol gives each, and where they lay.
  int bufferCount;
  int bufferSizes[2];
  unsigned char buffers[2][tarnix::protocol::kBodyBufferSize];
  const void* bufferAddresses[2];
};

// Calls since the last reset, oldest first; the library keeps this many.
constexpr int kRecordedCallCapacity = 16;

using RecordedCallsFunction = const RecordedCall* (*)(int* count);
// Forgets the calls, answers 0 from every entry point and takes the card
// away.
using ResetRecordingFunction = void (*)();
// The status each entry point answers from now on.
using SetStatusesFunction = void (*)(int getsnr, int write, int buzzer);
// A card on the reader: five bytes, the format byte first. A read that
// answers 0 returns it, a write that answers 0 replaces it (and lays the
// card written where none lay there).
using LayCardFunction = void (*)(const unsigned char* card);
// A card that does not take a write: from now on (ignores not 0), a write
// that answers 0 leaves the card as it was, as a reader may report a write
// it never made.
using SetCardIgnoresWritesFunction = void (*)(int ignores);
// The next reads calls of MF_Getsnr find no card: each answers status and
// returns no card, as a reader may just after a write.
using MissReadsFunction = void (*)(int reads, int status);
// What MF_Write does once it has recorded its call and before it returns,
// as a vendor's library may run its caller's window messages there (to show
// a message box of its own, say); nothing when the action is null.
using WriteActionFunction = void (*)(void* context);
using SetDuringWriteFunction = void (*)(WriteActionFunction action, void* context);

}  // extern "C"

inline constexpr const char* kRecordedCallsName = "RecordingLibrary_Calls";
inline constexpr const char* kResetRecordingName = "RecordingLibrary_Reset";
inline constexpr const char* kSetStatusesName = "RecordingLibrary_SetStatuses";
inline constexpr const char* kLayCardName = "RecordingLibrary_LayCard";
inline constexpr const char* kSetDuringWriteName = "RecordingLibrary_SetDuringWrite";
inline constexpr const char* kSetCardIgnoresWritesName = "RecordingLibrary_SetCardIgnoresWrites";
inline constexpr const char* kMissReadsName = "RecordingLibrary_MissReads";

// A test of a program running in a process of its own scripts the library
// and watches it through the environment instead, read at the library's
// first call:
// The file of the card on the reader, ten hexadecimal digits, the format
// byte first; no card where the file is missing. A write that answers 0
// stores the card written there, so the next process finds it.
inline constexpr const char* kCardFileVariable = "TARNIX_RECORDING_CARD";
// "1": the card does not take a write, as SetCardIgnoresWritesFunction.
// (No card for a read or a few is a status of MF_Getsnr's: "MF_Getsnr=1,0".)
inline constexpr const char* kCardIgnoresWritesVariable = "TARNIX_RECORDING_CARD_IGNORES_WRITES";
// The statuses of each entry point's calls in turn, the last repeating:
// "MF_Getsnr=1 MF_Write=0,-3,0 ControlBuzzer=0"; 0 for one not named.
inline constexpr const char* kStatusesVariable = "TARNIX_RECORDING_STATUSES";
// A file each call appends a line to: the entry point, its byte arguments
// in decimal and its first buffer as it arrived, in hexadecimal:
// "MF_Write 0 1 1 040000050102000000000000000000000000000000".
inline constexpr const char* kCallsFileVariable = "TARNIX_RECORDING_CALLS";
// Seconds each MF_Write takes once its call is in the calls file, before it
// does anything else: a reader slow enough for a test to end the program
// during the write.
inline constexpr const char* kWriteSecondsVariable = "TARNIX_RECORDING_WRITE_SECONDS";
