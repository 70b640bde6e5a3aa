/*
 * Holds back a window close and forwards it to the page as a "close-requested" event. Page load
 * and unload events reset the state. page_ counts pages, so a late answer from a page that has
 * gone cannot change the state kept for the newer one.
 */
#include "app/close_guard.hpp"

namespace quillsum {

void CloseGuard::handle(PageEvents& window, const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::page_listens:
      page_listens_ = true;
      answer_owed_ = false;
      return;
    case WindowEvent::Kind::page_gone:
      page_listens_ = false;
      answer_owed_ = false;
      ++page_;
      return;
    case WindowEvent::Kind::other:
      return;
    case WindowEvent::Kind::close_requested:
      break;
  }
  // A close goes through when the page does not listen, or when the page has not taken the
  // previous forwarded request.
  if (!page_listens_ || answer_owed_) return;
  event.prevent_close();
  answer_owed_ = true;
  const unsigned page = page_;
  const auto sent = window.emit("close-requested", "null", [this, page](bool heard) {
    // If the page took the event but had no listener, answer_owed_ stays set, so the next close
    // request goes through.
    if (page == page_) answer_owed_ = !heard;
  });
  // A failed send leaves the window open; the next close request closes it.
  (void)sent;
}

void guard_close_request(PageEvents& window, const WindowEvent& event) {
  static CloseGuard guard;
  guard.handle(window, event);
}

}  // namespace quillsum
