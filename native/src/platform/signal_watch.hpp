#pragma once
// SIGTERM, SIGINT and SIGHUP delivered in the main loop, not in a signal handler.
#include <functional>

namespace quillsum {

// From now on each of the three signals calls `handler` with its number on the thread that
// runs the default main context.
void watch_end_signals(std::function<void(int signal)> handler);

}  // namespace quillsum
