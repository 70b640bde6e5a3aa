#include "app/close_guard.hpp"

namespace quillsum {

std::atomic<bool> close_request_seen{false};

void guard_close_request(PageEvents& window, const WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::close_requested) return;
  if (close_request_seen.exchange(true)) return;
  event.prevent_close();
  // A failed send leaves the window open; the next close request closes it.
  (void)window.emit("close-requested", "null");
}

}  // namespace quillsum
