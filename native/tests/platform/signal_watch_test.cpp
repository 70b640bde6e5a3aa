#include "platform/signal_watch.hpp"

#include <csignal>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

namespace quillsum {
namespace {

// A raised signal reaches the handler from the main loop, once per signal, never in between.
TEST(SignalWatch, EachEndSignalReachesTheHandlerFromTheMainLoop) {
  std::vector<int> seen;
  watch_end_signals([&seen](int signal) { seen.push_back(signal); });
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(seen.empty() || seen.back() != signal) << "handled outside the loop";
    const auto before = seen.size();
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (seen.size() == before && g_get_monotonic_time() < end)
      g_main_context_iteration(nullptr, TRUE);
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back(), signal);
  }
}

}  // namespace
}  // namespace quillsum
