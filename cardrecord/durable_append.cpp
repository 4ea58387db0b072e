/*
 * Defines the error the append, copy and take functions throw, carrying the fault kind and the
 * system's words.
 */
#include "durable_append.h"

#include <utility>

namespace tarnix {

// The base class is built first, so it reads systemWords before the member moves it away.
FileAppendError::FileAppendError(FileFault fault, std::string systemWords)
    : std::runtime_error(systemWords), fault_(fault), systemWords_(std::move(systemWords)) {}

}  // namespace tarnix
