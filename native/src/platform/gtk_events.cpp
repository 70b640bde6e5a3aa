// Page events: the event name and its JSON payload travel as call arguments, never as script text.
#include "platform/gtk_shell_state.hpp"

namespace quillsum {
namespace {

// The page runs this as a function body with `event` and `payload` as named parameters bound from
// the argument dictionary, so a payload holding quotes or script text is only ever parsed as JSON
// and never evaluated.
constexpr const char* emit_body = "__QUILLSUM_EMIT__(event, JSON.parse(payload));";

// Completion callback. It takes over the returned value and any error so both are released, and it
// reports nothing, so a failure inside the page is dropped silently.
void finished(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  const auto value = adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const GErrorPtr owned_error(error);
}

}  // namespace

// Succeeds once the call is queued, not once the page has handled it; only a null view fails here.
Result<void> emit_page_event(WebKitWebView* view, std::string_view name,
                             std::string_view payload_json) {
  if (!view) return Error{"no page to send the event to"};
  // g_variant_dict_end gives a floating a{sv} variant, which the call below consumes, so nothing
  // here needs releasing.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "event", "s", std::string(name).c_str());
  g_variant_dict_insert(&arguments, "payload", "s", std::string(payload_json).c_str());
  // A length of -1 marks the body as nul-terminated; the world, source address and cancellable are
  // left unset.
  webkit_web_view_call_async_javascript_function(view, emit_body, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, finished, nullptr);
  return {};
}

}  // namespace quillsum
