// When the page's web process ends, the window must not look alive while nothing answers: the
// page loads again as at a start, or, after a second crash within a minute, a plain error page.
#include <string_view>

#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

// The error page's own address: never served, only shown, and never given the bridge.
std::string crash_page_address(const AppConfig& config) {
  return config.origin.text() + "/crashed";
}

// The page's language rule, on the system's languages: the host never reads the settings.
bool system_speaks_german() {
  const gchar* const* names = g_get_language_names();
  return names && names[0] && std::string_view(names[0]).starts_with("de");
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) noexcept {
  auto& state = *static_cast<ShellState*>(data);
  send_window_event(state, WindowEvent::Kind::page_gone);
  const std::string restart = page_address(state.config) + std::string(kRestartedFragment);
  if (state.recovery.on_crash(std::chrono::steady_clock::now()) == CrashRecovery::Next::reload) {
    webkit_web_view_load_uri(view, restart.c_str());
    return;
  }
  const auto html = crash_page_html(restart, system_speaks_german());
  webkit_web_view_load_alternate_html(view, html.c_str(), crash_page_address(state.config).c_str(),
                                      nullptr);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
  if (event == WEBKIT_LOAD_STARTED) {
    auto& state = *static_cast<ShellState*>(data);
    forget_marks(state);
    send_window_event(state, WindowEvent::Kind::page_gone);
  }
}

}  // namespace

bool is_crash_page(const AppConfig& config, std::string_view address) {
  return address == crash_page_address(config);
}

void recover_from_crashes(ShellState& state) {
  g_signal_connect(state.view, "web-process-terminated", G_CALLBACK(on_terminated), &state);
  g_signal_connect(state.view, "load-changed", G_CALLBACK(on_load_changed), &state);
}

}  // namespace quillsum
