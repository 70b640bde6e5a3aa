#pragma once
// Runs one job on a thread of its own with a given stack size and waits for it.
#include <cstddef>
#include <functional>

#include "result.hpp"

namespace quillsum {

inline constexpr std::size_t config_stack_bytes = 8 * 1024 * 1024;

// Fails with "unable to create thread with 8MiB stack: {system text}" when no such thread starts.
Result<void> run_on_config_thread(const std::function<void()>& job);

}  // namespace quillsum
