#include "app/close_guard.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

// Every send is recorded before the failure is returned, so the count shows attempts even when
// fail is set.
class RecordingWindow : public PageEvents {
 public:
  Result<void> emit(std::string_view name, std::string_view payload_json) override {
    sent.emplace_back(name, payload_json);
    if (fail) return Error{"page gone"};
    return {};
  }
  std::vector<std::pair<std::string, std::string>> sent;
  bool fail = false;
};

struct Outcome {
  bool prevented;
  std::size_t events;
};

// prevented turns true only if the guard calls the event's prevent callback.
Outcome deliver(RecordingWindow& window, WindowEvent::Kind kind) {
  bool prevented = false;
  guard_close_request(window, {kind, [&prevented] { prevented = true; }});
  return {prevented, window.sent.size()};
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
  ASSERT_EQ(first.events, 1u);
  EXPECT_EQ(window.sent[0], (std::pair<std::string, std::string>{"close-requested", "null"}));
  EXPECT_TRUE(close_request_seen.load());

  // After the first request, later ones are neither held back nor sent again: the count stays at
  // 1.
  for (int later = 0; later < 2; ++later) {
    const auto again = deliver(window, WindowEvent::Kind::close_requested);
    EXPECT_FALSE(again.prevented);
    EXPECT_EQ(again.events, 1u);
  }
}

}  // namespace
}  // namespace quillsum
