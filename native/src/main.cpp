// Entry point: assembles the shell around the web view and gives the main thread to its loop.
#include <cstdlib>
#include <optional>

#include "app/app_config.hpp"
#include "app/close_guard.hpp"
#include "app/config_thread.hpp"
#include "app/legacy_migration.hpp"
#include "app/page_files.hpp"
#include "app/rate_services.hpp"
#include "commands/dispatch.hpp"
#include "fail_fast.hpp"
#include "platform/system_platform.hpp"
#include "shell/shell.hpp"

namespace {

#ifdef QUILLSUM_AUTOMATION
// Chooses the test dialog queue and turns on automation in the shell options.
constexpr bool automation_build = true;
// Tests point the exchange-rate requests, and the policy with them, at local stand-ins.
quillsum::Result<quillsum::RateServiceOverrides> rate_services() {
  // Either variable may be unset, in which case std::getenv passes a null pointer.
  return quillsum::rate_service_overrides(std::getenv("QUILLSUM_FIAT_RATES_BASE"),
                                          std::getenv("QUILLSUM_CRYPTO_RATES_BASE"));
}
#else
constexpr bool automation_build = false;
quillsum::Result<quillsum::RateServiceOverrides> rate_services() {
  // Ordinary builds use the default services and cannot fail here.
  return quillsum::RateServiceOverrides{};
}
#endif

}  // namespace

int main() {
  using namespace quillsum;
  SystemPlatform platform(end_shell_loop);
  const ShellOptions options{
      .platform = platform,
      .setup = migrate_legacy_data,
      .on_window_event = guard_close_request,
      .on_command = dispatch_command,
      .dialogs = automation_build ? DialogAnswers::test_queue : DialogAnswers::native,
      .automation = automation_build,
  };

  // Bad overrides end the program before any window exists.
  auto rates = rate_services();
  if (!rates) fail_fast(rates.error());
  std::optional<AppConfig> config;
  // *config is read right after this, so a successful start must leave it built.
  const auto started = run_on_config_thread([&config, &rates] {
    config.emplace(build_app_context(PageFiles(embedded_page), std::move(rates).value()));
  });
  if (!started) fail_fast(started.error());

  // The config is moved into the shell.
  auto shell = make_shell(options, std::move(*config));
  // The shell's own error text is appended to the start-up message.
  if (!shell) fail_fast("Quillsum konnte nicht gestartet werden: " + shell.error());
  shell.value()->run();
}
