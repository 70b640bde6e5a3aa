// Serves the compiled-in page files from the program's own origin, each with the policy header.
#include <libsoup/soup.h>

#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

// Answers with G_IO_ERROR_NOT_FOUND; the error is freed when this returns, after the request has
// been finished with it.
void refuse(WebKitURISchemeRequest* request) {
  const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Scheme handler that answers each request from the config's compiled-in page table.
void serve(WebKitURISchemeRequest* request, gpointer data) noexcept {
  const auto& config = static_cast<ShellState*>(data)->config;
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri.starts_with(config.origin.text() + "/")) return refuse(request);
  const std::string key = webkit_uri_scheme_request_get_path(request);
  const auto content = config.pages.lookup(key);
  if (!content) return refuse(request);

  // The page bytes are copied into the GBytes, and the stream holds its own reference, so both
  // local handles can be dropped once the response is finished.
  const GOwned<GBytes, g_bytes_unref> bytes(g_bytes_new(content->data(), content->size()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), content->size()));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(),
                                              std::string(content_type_for(key)).c_str());
  const std::string_view hash = config.pages.script_hash();
  // Every served file gets the same policy, allowing the one script hash of the embedded page.
  const std::string policy = content_security_policy(config, {&hash, 1});
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_page_scheme(ShellState& state) {
  const std::string scheme(state.config.origin.scheme);
  auto* security = webkit_web_context_get_security_manager(state.context.get());
  // Marked secure before the handler is registered. &state is the handler's data with no destroy
  // notify, so the state must outlive the context.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(state.context.get(), scheme.c_str(), serve, &state,
                                         nullptr);
}

}  // namespace quillsum
