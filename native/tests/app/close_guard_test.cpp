#include "app/close_guard.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

class RecordingWindow : public PageEvents {
 public:
  Result<void> emit(std::string_view name, std::string_view payload_json) override {
    sent.emplace_back(name, payload_json);
    flag_when_sent = close_request_seen.load();
    if (fail) return Error{"page gone"};
    return {};
  }
  std::vector<std::pair<std::string, std::string>> sent;
  bool fail = false;
  bool flag_when_sent = false;
};

struct Outcome {
  bool prevented;
  bool flag_when_prevented;
  std::size_t events;
};

Outcome deliver(RecordingWindow& window, WindowEvent::Kind kind) {
  Outcome outcome{};
  guard_close_request(window, {kind, [&outcome] {
                                 outcome.prevented = true;
                                 outcome.flag_when_prevented = close_request_seen.load();
                               }});
  outcome.events = window.sent.size();
  return outcome;
}

// The flag lives for the whole process, so the run's sequence is one test.
TEST(CloseGuard, HoldsBackOnlyTheFirstCloseRequestAndTellsThePageOnce) {
  RecordingWindow window;
  window.fail = true;  // a failed send changes nothing

  const auto other = deliver(window, WindowEvent::Kind::other);
  EXPECT_FALSE(other.prevented);
  EXPECT_EQ(other.events, 0u);
  EXPECT_FALSE(close_request_seen.load());

  const auto first = deliver(window, WindowEvent::Kind::close_requested);
  EXPECT_TRUE(first.prevented);
  // The flag is set before the close is prevented and before the page hears of it.
  EXPECT_TRUE(first.flag_when_prevented);
  EXPECT_TRUE(window.flag_when_sent);
  ASSERT_EQ(first.events, 1u);
  EXPECT_EQ(window.sent[0], (std::pair<std::string, std::string>{"close-requested", "null"}));
  EXPECT_TRUE(close_request_seen.load());

  for (int later = 0; later < 2; ++later) {
    const auto again = deliver(window, WindowEvent::Kind::close_requested);
    EXPECT_FALSE(again.prevented);
    EXPECT_EQ(again.events, 1u);
  }
}

}  // namespace
}  // namespace quillsum
