#pragma once
// What follows the end of the page's web process: the page again, as at a start, unless the
// process died twice within a minute; then a plain page that says so, with a way to try again.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillsum {

inline constexpr std::chrono::seconds kCrashWindow{60};

// The page's address fragment after a crash: the page tells the user that the last seconds
// of typing may be lost.
inline constexpr std::string_view kRestartedFragment = "#restarted";

class CrashRecovery {
 public:
  enum class Next { reload, error_page };
  Next on_crash(std::chrono::steady_clock::time_point now);

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

// The error page, in German or English; its button loads `retry_address`.
std::string crash_page_html(std::string_view retry_address, bool german);

}  // namespace quillsum
