#pragma once
// Holds back the first close request so the page can save before the program ends.
#include <atomic>
#include <functional>
#include <string_view>

#include "result.hpp"

namespace quillsum {

// What the guard needs of a window: sending a page event to every listener of its name.
class PageEvents {
 public:
  virtual ~PageEvents() = default;
  virtual Result<void> emit(std::string_view name, std::string_view payload_json) = 0;
};

struct WindowEvent {
  enum class Kind { close_requested, other };
  Kind kind;
  std::function<void()> prevent_close;  // set for close requests
};

// Set by the first close request of the run; nothing clears it.
extern std::atomic<bool> close_request_seen;

// The window-event handler.
void guard_close_request(PageEvents& window, const WindowEvent& event);

}  // namespace quillsum
