#pragma once

#include <memory>

#include "reader.h"
#include "reader_library_abi.h"
#include "reader_library_location.h"

namespace tarnix {

class SharedLibrary;

// The reader library, loaded when one of its calls is first made, not at
// start-up, and each entry point bound by name at its own first call, so a
// library lacking one entry point still serves the calls it has. What is
// bound stays bound, and the library loaded, for the rest of the process:
// the library may hold state of its own (the card of the simulated reader, a
// real reader's open port). A call that cannot be served throws
// ReaderLibraryError and calls nothing; the next call looks again.
class BoundReaderLibrary : public Reader {
 public:
  explicit BoundReaderLibrary(ReaderLibraryLocation location = DefaultReaderLibraryLocation());
  ~BoundReaderLibrary() override;
  BoundReaderLibrary(const BoundReaderLibrary&) = delete;
  BoundReaderLibrary& operator=(const BoundReaderLibrary&) = delete;

 protected:
  std::int32_t RawGetsnr(std::uint8_t mode, std::uint8_t halt, HeadBuffer& head, BodyBuffer& body) override;
  std::int32_t RawWrite(std::uint8_t mode, std::uint8_t blocks, std::uint8_t address, HeadBuffer& block,
                        BodyBuffer& scratch) override;
  std::int32_t RawControlBuzzer(std::uint8_t first, std::uint8_t second, BodyBuffer& buffer) override;

 private:
  template <typename Function>
  Function Bind(Function& slot, const char* name);

  ReaderLibraryLocation location_;
  std::unique_ptr<SharedLibrary> library_;
  MF_GetsnrFunction getsnr_ = nullptr;
  MF_WriteFunction write_ = nullptr;
  ControlBuzzerFunction controlBuzzer_ = nullptr;
};

}  // namespace tarnix
