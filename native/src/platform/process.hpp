#pragma once
// Starting other programs: from an argument vector, never through a shell.
#include <string>
#include <vector>

#include "result.hpp"

namespace quillsum {

// Looks `program` up on PATH and starts it with `args`; returns once it runs, without
// waiting for it. The program never becomes our zombie, and it does not share our
// standard input or output.
Result<void> start_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace quillsum
