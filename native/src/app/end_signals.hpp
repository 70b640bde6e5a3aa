#pragma once
// What an end signal (logout, shutdown, kill) does: the first one closes as a window close
// does, so the page saves and quits, with a deadline; a second one ends the program at once.
#include <functional>

namespace quillsum {

inline constexpr unsigned kEndSignalDeadlineMs = 5000;

struct EndSignalActions {
  std::function<bool()> request_close;  // a close request; true when it was held back for the page
  std::function<void(int code)> exit;
  std::function<void(unsigned ms, std::function<void()> then)> after;
};

class EndSignals {
 public:
  explicit EndSignals(EndSignalActions actions) : actions_(std::move(actions)) {}
  void on_signal(int signal);

 private:
  EndSignalActions actions_;
  bool closing_ = false;
};

// The exit code of a program ended by a signal without its page's quit.
constexpr int signal_exit_code(int signal) { return 128 + signal; }

}  // namespace quillsum
