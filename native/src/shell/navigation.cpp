// The web view never leaves the program's page (or the error page shown after crashes): links,
// dropped files, scripts that load another address and new windows are refused.
#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                gpointer data) noexcept {
  const auto& config = static_cast<ShellState*>(data)->config;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (target && (is_own_page(config, target) || is_crash_page(config, target))) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void refuse_navigation(ShellState& state) {
  g_signal_connect(state.view, "decide-policy", G_CALLBACK(decide), &state);
}

}  // namespace quillsum
