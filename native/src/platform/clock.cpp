/*
 * Reads the system wall clock and returns it as whole milliseconds since the epoch, with
 * duration_cast dropping any sub-millisecond remainder.
 */
#include "platform/clock.hpp"

#include <chrono>

namespace quillsum {

std::int64_t wall_clock_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

}  // namespace quillsum
