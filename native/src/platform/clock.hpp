#pragma once
#include <cstdint>

namespace quillsum {

// Wall clock, milliseconds since 1970-01-01 UTC.
std::int64_t wall_clock_ms();

}  // namespace quillsum
