#pragma once
// What the parts of the GTK shell share: the configuration, the handlers and the one window.
// The callbacks GTK and WebKit call are noexcept: no exception may cross their C frames.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>

#include "app/app_config.hpp"
#include "app/crash_recovery.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/shell.hpp"

namespace quillsum {

struct ShellState {
  AppConfig config;
  ShellOptions options;
  GObjectPtr<WebKitWebContext> context;
  GtkWidget* window = nullptr;    // owned by GTK's toplevel list
  WebKitWebView* view = nullptr;  // owned by the window
  CrashRecovery recovery{};
  std::string frame_token{};  // carried by every request of the page's main frame
  // The marks sent behind the keys to the page of the current load (see page_events.cpp).
  struct {
    unsigned load = 0;
    unsigned sent = 0;
  } marks{};
};

// Answers one bridge request: [true, value] or [false, "error text"], as JSON text.
class BridgeReply {
 public:
  BridgeReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(adopt(JSC_CONTEXT(g_object_ref(context)))) {}

  // ok with a JSON value, or a failure whose JSON text is the error string.
  void answer(bool ok, std::string_view json_text);
  void fail(std::string_view text);
  void succeed(std::string_view json_value) { answer(true, json_value); }
  // A JSON value, or the text it failed with.
  void settle(const Result<std::string>& json_value) {
    json_value ? succeed(json_value.value()) : fail(json_value.error());
  }

 private:
  GOwned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  GObjectPtr<JSCContext> context_;
};

void register_page_scheme(ShellState& state);
void connect_bridge(ShellState& state, WebKitUserContentManager* manager);
void refuse_navigation(ShellState& state);
void print_on_a4(ShellState& state);
void run_dialog(ShellState& state, std::string_view operation, const nlohmann::json& args,
                std::shared_ptr<BridgeReply> reply);
// Sends a page event once the page has had every key the view was given before it.
Result<void> emit_page_event(ShellState& state, std::string_view name,
                             std::string_view payload_json, std::function<void(bool)> heard);
// A new page load: it counts marks from the start.
void forget_marks(ShellState& state);
// Hands a window event to the window-event handler; true when it held a close back.
bool send_window_event(ShellState& state, WindowEvent::Kind kind);
void recover_from_crashes(ShellState& state);
// The address the error page after repeated crashes is shown under.
bool is_crash_page(const AppConfig& config, std::string_view address);

// A named string argument of a page function; the body sees it as a variable of that name.
using PageArgument = std::pair<const char*, std::string_view>;
// Called with the function's result as text, or with the error it failed with.
using PageCallDone = std::function<void(const Result<std::string>&)>;
void call_page_function(WebKitWebView* view, const char* body,
                        std::initializer_list<PageArgument> arguments, PageCallDone done);

}  // namespace quillsum
