#include "app/close_guard.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

using Kind = WindowEvent::Kind;

// Keeps every event sent and its answer, which the test gives when the page would.
class RecordingWindow : public PageEvents {
 public:
  Result<void> emit(std::string_view name, std::string_view payload_json,
                    std::function<void(bool)> heard) override {
    sent.emplace_back(name, payload_json);
    answers.push_back(std::move(heard));
    if (fail) return Error{"page gone"};
    return {};
  }
  void answer(bool heard) { answers.back()(heard); }

  std::vector<std::pair<std::string, std::string>> sent;
  std::vector<std::function<void(bool)>> answers;
  bool fail = false;
};

struct GuardTest : ::testing::Test {
  // Whether the close was held back.
  bool deliver(Kind kind) {
    bool prevented = false;
    guard.handle(window, {kind, [&prevented] { prevented = true; }});
    return prevented;
  }
  bool close() { return deliver(Kind::close_requested); }

  CloseGuard guard;
  RecordingWindow window;
};

TEST_F(GuardTest, WithoutAListeningPageEveryCloseGoesThrough) {
  EXPECT_FALSE(close());
  EXPECT_FALSE(close());
  EXPECT_TRUE(window.sent.empty());
}

TEST_F(GuardTest, EveryCloseTheListeningPageTakesIsHeldBackAndSentToIt) {
  deliver(Kind::page_listens);
  for (int round = 1; round <= 3; ++round) {
    EXPECT_TRUE(close()) << round;
    ASSERT_EQ(window.sent.size(), static_cast<std::size_t>(round));
    EXPECT_EQ(window.sent.back(), (std::pair<std::string, std::string>{"close-requested", "null"}));
    window.answer(true);  // the page took it, and stayed open (a write failed, the user said No)
  }
  EXPECT_FALSE(deliver(Kind::other));
  EXPECT_EQ(window.sent.size(), 3u);
}

TEST_F(GuardTest, APageThatDoesNotTakeTheCloseCannotHoldTheWindow) {
  deliver(Kind::page_listens);
  EXPECT_TRUE(close());
  EXPECT_FALSE(close()) << "no answer yet: the page is stuck";
  window.answer(true);  // it came to after all

  EXPECT_TRUE(close());
  window.answer(false);  // no listener had it
  EXPECT_FALSE(close());

  window.fail = true;
  deliver(Kind::page_listens);
  EXPECT_TRUE(close());
  EXPECT_FALSE(close()) << "a failed send is never answered";
}

TEST_F(GuardTest, AGonePageLetsClosesThroughUntilTheNextPageListens) {
  deliver(Kind::page_listens);
  EXPECT_TRUE(close());
  const auto late = window.answers.back();
  deliver(Kind::page_gone);
  EXPECT_FALSE(close());
  deliver(Kind::page_listens);
  late(false);  // the old page's answer says nothing about the new one
  EXPECT_TRUE(close());
  window.answer(true);
  EXPECT_TRUE(close());
}

}  // namespace
}  // namespace quillsum
