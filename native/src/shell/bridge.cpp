// The command bridge: one script message with reply per page request. Commands go to the
// command handler; the shell's own operations pass the permission check first.
#include <memory>

#include "commands/json_answers.hpp"
#include "commands/request_json.hpp"
#include "shell/shell_script.hpp"
#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

using nlohmann::json;

// The respond callback holds a share of the reply, so a command can answer after this call has
// returned. The handler reports whether it knows the name.
void run_command(ShellState& state, const std::string& name, json args,
                 const std::shared_ptr<BridgeReply>& reply) {
  const bool handled = state.options.on_command(CommandRequest{
      .name = name,
      .args = std::move(args),
      .platform = state.options.platform,
      .respond = [reply](Answer answer) { reply->answer(answer.ok, answer.json); },
  });
  // An unknown name fails here; a handled command answers only through `respond`.
  if (!handled) reply->fail("Command " + name + " not found");
}

// A permitted operation that is neither event.listen nor a dialog operation still falls through to
// "not allowed", the same as one the permission check refuses.
void run_operation(ShellState& state, const std::string& operation, const json& args,
                   const std::string& page, const std::shared_ptr<BridgeReply>& reply) {
  if (operation_permitted(state.config, operation, state.config.window.label, page)) {
    if (operation == "event.listen") {
      // Only listening to close-requested is passed on to the window event handler; any other
      // event name just gets a null answer.
      if (args.value("event", "") == "close-requested") {
        send_window_event(state, WindowEvent::Kind::page_listens);
      }
      return reply->succeed("null");
    }
    if (operation.starts_with("dialog.")) return run_dialog(state, operation, args, reply);
  }
  reply->fail(operation + " not allowed");
}

// The checks run in this order: the page's address, the message shape, the main-frame token, the
// args, and then dispatch. When a request names both, "command" wins over "operation".
void handle_message(ShellState& state, JSCValue* value, const std::shared_ptr<BridgeReply>& reply) {
  // With no view, or no address yet, the page is the empty string, and is_own_page decides what
  // that means.
  const char* address = state.view ? webkit_web_view_get_uri(state.view) : nullptr;
  const std::string page = address ? address : "";
  if (!is_own_page(state.config, page)) {
    return reply->fail("request refused: not the program's page");
  }

  // A message that is not a string gives no text and is refused as malformed.
  const GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  auto request = text ? parse_request(text.get()) : std::nullopt;
  if (!request) return reply->fail("malformed request");
  if (!from_main_frame(*request, state.frame_token)) {
    return reply->fail("request refused: not the page's main frame");
  }
  json args = json::object();
  // The args are optional and default to an empty object; args that are present but not an object
  // are refused.
  if (const auto given = request->find("args"); given != request->end()) {
    if (!given->is_object()) return reply->fail("malformed request");
    args = std::move(*given);
  }

  if (const auto command = request->find("command");
      command != request->end() && command->is_string()) {
    return run_command(state, command->get<std::string>(), std::move(args), reply);
  }
  if (const auto operation = request->find("operation");
      operation != request->end() && operation->is_string()) {
    return run_operation(state, operation->get<std::string>(), args, page, reply);
  }
  reply->fail("malformed request");
}

// Runs from a C signal, so any exception is turned into a failed answer instead of crossing the
// GLib boundary.
void on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw,
                gpointer data) noexcept {
  const auto reply = std::make_shared<BridgeReply>(raw, jsc_value_get_context(value));
  try {
    handle_message(*static_cast<ShellState*>(data), value, reply);
  } catch (const std::exception& error) {
    reply->fail(error.what());
  }
}

// The script is added for the top frame only, at document start; the manager holds its own
// reference, so releasing this one at scope exit is fine.
void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  const GOwned<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace

// Wraps the answer as a two-element array text, for example answer(true, "null") gives
// "[true,null]". `json_text` is spliced in as it is, so it must already be JSON text.
void BridgeReply::answer(bool ok, std::string_view json_text) {
  const std::string envelope =
      std::string(ok ? "[true," : "[false,") + std::string(json_text) + "]";
  auto value = adopt(jsc_value_new_string(context_.get(), envelope.c_str()));
  webkit_script_message_reply_return_value(reply_.get(), value.get());
}

// The error text goes through json_string before it enters the envelope.
void BridgeReply::fail(std::string_view text) { answer(false, json_string(text)); }

// The state's address is the signal data, so the state must outlive the manager.
void connect_bridge(ShellState& state, WebKitUserContentManager* manager) {
  const std::string handler(bridge_handler_name);
  g_signal_connect(manager, ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(on_message), &state);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         nullptr);
  // The script is injected into the top frame only and given the frame token, which
  // from_main_frame later checks each request against.
  add_page_script(manager, injected_shell_script(state.frame_token));
  // The rate services script is added only when there is at least one base to pass.
  if (const auto bases = rate_services_json(state.config.rate_services); !bases.empty()) {
    add_page_script(manager, script_call(rate_services_script, bases));
  }
}

}  // namespace quillsum
