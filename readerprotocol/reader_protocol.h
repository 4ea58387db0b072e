#pragma once

#include <cstddef>
#include <cstdint>

// What the program and the reader library agree on beyond the entry points'
// signatures (reader_library_abi.h): the sizes of the buffers, the control
// byte of a write block, and the fixed byte arguments of each call. The
// meaning of the arguments is the library's; these are the values it is
// called with.
namespace tarnix::protocol {

// The identity head buffer of a read, and the block buffer of a write: the
// format byte arrives in byte 0; a write block fills bytes 0..5.
inline constexpr std::size_t kHeadBufferSize = 21;
// The identity body buffer of a read (identity bytes in 0..3), and the
// scratch buffer of a write; both also go to ControlBuzzer.
inline constexpr std::size_t kBodyBufferSize = 257;

// Byte 0 of a write block: write the card, or write it and lock it.
inline constexpr std::uint8_t kControlWrite = 4;
inline constexpr std::uint8_t kControlWriteAndLock = 5;
// The control byte and the card's five bytes.
inline constexpr std::size_t kWriteBlockSize = 6;

// The status of a call that did what was asked.
inline constexpr int kStatusDone = 0;

// The fixed byte arguments, in the order each call takes them.
inline constexpr std::uint8_t kGetsnrMode = 0;
inline constexpr std::uint8_t kGetsnrHalt = 0;
inline constexpr std::uint8_t kWriteMode = 0;
inline constexpr std::uint8_t kWriteBlocks = 1;
inline constexpr std::uint8_t kWriteAddress = 1;
inline constexpr std::uint8_t kBuzzerFirst = 1;
inline constexpr std::uint8_t kBuzzerSecond = 1;

}  // namespace tarnix::protocol
