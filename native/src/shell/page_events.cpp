// Calls into the page: function arguments travel as call arguments, never as script text.
#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

constexpr const char* emit_body = "return __QUILLSUM_EMIT__(event, JSON.parse(payload));";

void page_call_finished(GObject* view, GAsyncResult* result, gpointer data) noexcept {
  const std::unique_ptr<PageCallDone> done(static_cast<PageCallDone*>(data));
  GError* raw_error = nullptr;
  const auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (!*done) return;
  if (!value) return (*done)(Error{error ? error->message : "no answer from the page"});
  const GCharPtr text(jsc_value_to_string(value.get()));
  (*done)(std::string(text ? text.get() : "null"));
}

}  // namespace

void call_page_function(WebKitWebView* view, const char* body,
                        std::initializer_list<PageArgument> arguments, PageCallDone done) {
  GVariantDict dict;
  g_variant_dict_init(&dict, nullptr);
  for (const auto& [name, value] : arguments) {
    g_variant_dict_insert_value(&dict, name,
                                g_variant_new_take_string(g_strndup(value.data(), value.size())));
  }
  webkit_web_view_call_async_javascript_function(view, body, -1, g_variant_dict_end(&dict), nullptr,
                                                 nullptr, nullptr, page_call_finished,
                                                 new PageCallDone(std::move(done)));
}

Result<void> emit_page_event(WebKitWebView* view, std::string_view name,
                             std::string_view payload_json, std::function<void(bool)> heard) {
  if (!view) return Error{"no page to send the event to"};
  // The page answers how many listeners had the event.
  call_page_function(view, emit_body, {{"event", name}, {"payload", payload_json}},
                     [heard = std::move(heard)](const Result<std::string>& listeners) {
                       if (heard) heard(listeners && listeners.value() != "0");
                     });
  return {};
}

}  // namespace quillsum
