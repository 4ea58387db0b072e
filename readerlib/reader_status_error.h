#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tarnix {

// A reader call returned a status outside the signed 16 bits a status is
// taken as: the library answered something this program does not
// understand. The call has been made; the command ends here.
class ReaderStatusError : public std::runtime_error {
 public:
  ReaderStatusError(std::string call, std::int32_t status);

  const std::string& call() const { return call_; }
  std::int32_t status() const { return status_; }

 private:
  std::string call_;
  std::int32_t status_;
};

}  // namespace tarnix
