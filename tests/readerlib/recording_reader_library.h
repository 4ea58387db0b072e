#pragma once

// What the recording reader library tells its tests, looked up by name in the
// loaded library like the entry points themselves.

#include "reader_protocol.h"

extern "C" {

struct RecordedCall {
  int callCount;  // calls of any entry point so far
  char entryPoint[16];
  int byteArgumentCount;
  unsigned char byteArguments[3];
  // The buffers as they arrived, in argument order, as many bytes as the
  // protocol gives each.
  int bufferCount;
  int bufferSizes[2];
  unsigned char buffers[2][tarnix::protocol::kBodyBufferSize];
};

using LastRecordedCallFunction = const RecordedCall* (*)();
using SetRecordedStatusFunction = void (*)(int status);

}  // extern "C"

inline constexpr const char* kLastRecordedCallName = "RecordingLibrary_LastCall";
inline constexpr const char* kSetRecordedStatusName = "RecordingLibrary_SetStatus";
