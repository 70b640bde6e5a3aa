/*
 * Drives EndSignals through three injected hooks: request_close, exit and after. The fixture
 * stands in for the window and a timer and records what the hooks receive. A first signal asks the
 * page to close and arms a deadline that exits with 128 plus the signal number. A second signal,
 * or a first one when there is no page, exits at once.
 */
#include "app/end_signals.hpp"

#include <csignal>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

// The hooks only capture this and write into the fields below, which each test reads after calling
// on_signal.
struct EndSignalsTest : ::testing::Test {
  EndSignals signals{{
      .request_close =
          [this] {
            ++closes;
            // The returned value tells EndSignals whether a page was there to take the close
            // request.
            return page_there;
          },
      .exit = [this](int code) { exits.push_back(code); },
      .after =
          [this](unsigned ms, std::function<void()> then) {
            deadline_ms = ms;
            // The deadline is only stored, so a test decides whether and when it fires.
            deadline = std::move(then);
          },
  }};
  bool page_there = true;
  int closes = 0;
  std::vector<int> exits;
  std::optional<unsigned> deadline_ms;
  std::function<void()> deadline;
};

TEST_F(EndSignalsTest, TheFirstSignalClosesAsAWindowCloseWithADeadline) {
  signals.on_signal(SIGTERM);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(exits.empty()) << "the page saves and quits by itself";
  ASSERT_TRUE(deadline_ms);
  EXPECT_GE(*deadline_ms, 2000u);
  EXPECT_LE(*deadline_ms, 10000u);
  deadline();
  // Firing the deadline exits like a shell reports a signal death: for SIGTERM (15) that is 143.
  EXPECT_EQ(exits, std::vector<int>{128 + SIGTERM});
}

TEST_F(EndSignalsTest, ASecondSignalEndsTheProgramAtOnce) {
  signals.on_signal(SIGHUP);
  // The second signal wins the exit code, whatever kind the first one was.
  signals.on_signal(SIGINT);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(exits, std::vector<int>{128 + SIGINT});
}

TEST_F(EndSignalsTest, WithoutAPageToSaveTheSignalEndsTheProgramAtOnce) {
  page_there = false;
  signals.on_signal(SIGTERM);
  EXPECT_EQ(exits, std::vector<int>{128 + SIGTERM});
  // With nothing to close, no deadline is armed at all.
  EXPECT_FALSE(deadline_ms);
}

}  // namespace
}  // namespace quillsum
