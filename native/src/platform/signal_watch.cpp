#include "platform/signal_watch.hpp"

#include <csignal>

#include <glib-unix.h>

namespace quillsum {
namespace {

struct Watch {
  std::function<void(int)> handler;
  int signal;
};

gboolean on_signal(gpointer data) noexcept {
  const auto& watch = *static_cast<Watch*>(data);
  watch.handler(watch.signal);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void watch_end_signals(std::function<void(int)> handler) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // Each watch lives as long as the process.
    g_unix_signal_add(signal, on_signal, new Watch{handler, signal});
  }
}

}  // namespace quillsum
