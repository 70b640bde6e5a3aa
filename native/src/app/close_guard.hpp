#pragma once
// Holds back every close request while the page is there to save, and lets it through when no
// page is there to answer: not loaded yet, its web process gone, or too busy to take the last one.
#include <functional>
#include <string_view>

#include "result.hpp"

namespace quillsum {

// What the guard needs of a window: sending a page event to every listener of its name.
class PageEvents {
 public:
  virtual ~PageEvents() = default;
  // `heard` is called once the page has taken the event, with whether a listener had it.
  virtual Result<void> emit(std::string_view name, std::string_view payload_json,
                            std::function<void(bool heard)> heard) = 0;
};

struct WindowEvent {
  enum class Kind {
    close_requested,
    page_listens,  // the page listens for "close-requested": its start-up is done
    page_gone,     // a new page starts loading, or the web process ended
    other,
  };
  Kind kind;
  std::function<void()> prevent_close;  // set for close requests
};

// The page's part in closing: only the page's own `quit` ends the program while it is there.
class CloseGuard {
 public:
  void handle(PageEvents& window, const WindowEvent& event);

 private:
  bool page_listens_ = false;
  // A close request the page has not taken yet: a page that never takes it cannot hold the
  // window open, so the next close request goes through.
  bool answer_owed_ = false;
  unsigned page_ = 0;  // which page the owed answer comes from
};

// The window-event handler: one guard for the program's one window.
void guard_close_request(PageEvents& window, const WindowEvent& event);

}  // namespace quillsum
