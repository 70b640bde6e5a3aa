#pragma once
// Ends the program at once on a failure it cannot go on from: the message, then abort.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillsum {

[[noreturn]] inline void fail_fast(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace quillsum
