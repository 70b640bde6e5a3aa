/*
 * Builds the program's fixed configuration and answers questions about it: the policy header, the
 * page address, whether an address is the program's own page, and whether a shell operation is
 * allowed. build_app_context fills every field with literals, then derives the policy from the
 * origin and the rate services that were already stored. The other three functions only read the
 * result; operation_permitted relies on is_own_page, which relies on page_address.
 */
#include "app/app_config.hpp"

#include <algorithm>
#include <utility>

#include "platform/platform.hpp"

namespace quillsum {

std::string Origin::text() const { return std::string(scheme) + "://" + std::string(host); }

AppConfig build_app_context(const PageFiles& pages, RateServiceOverrides rate_services) {
  // The policy starts empty because connect-src needs config.origin and config.rate_services.
  // rate_services has been moved into config, so it must be read from config after this point, not
  // from the parameter.
  AppConfig config{
      .identity = {.product_name = "Quillsum",
                   .version = QUILLSUM_VERSION,  // project(VERSION) in CMakeLists.txt
                   .identifier = kAppIdentifier,
                   .description = "Quillsum – Notizen mit Rechnen und physikalischen Einheiten",
                   .package_name = "quillsum"},
      .window = {.label = "main",
                 .title = "Quillsum",
                 .page = "index.html",
                 .width = 1320,
                 .height = 880,
                 .min_width = 720,
                 .min_height = 480,
                 .centered = true,
                 .resizable = true,
                 .decorated = true,
                 .private_browsing = false},
      .origin = {.scheme = "quillsum", .host = "localhost"},
      .policy = {},
      .exempt_directives = {"style-src"},
      .permissions = {"dialog.message", "dialog.open", "dialog.save", "event.listen"},
      .icon_resource = "/com/quillsum/desktop/icons/128x128.png",
      .pages = pages,
      .rate_services = std::move(rate_services),
  };
  // An override's origin replaces the compiled-in one. With no fiat override, connect-src keeps
  // pages.rate_origins().fiat.
  const auto origin_of = [](const std::optional<RateService>& service, std::string_view built_in) {
    return service ? service->origin : std::string(built_in);
  };
  std::vector<std::string> connect = {
      std::string(config.origin.scheme) + ":", config.origin.text(),
      origin_of(config.rate_services.fiat, pages.rate_origins().fiat),
      origin_of(config.rate_services.crypto, pages.rate_origins().crypto)};
  config.policy = {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"img-src", {"'self'", "data:"}},
      {"font-src", {"'self'"}},
      {"connect-src", std::move(connect)},
  };
  return config;
}

std::string content_security_policy(const AppConfig& config,
                                    std::span<const std::string_view> script_sources) {
  std::string header;
  // Directives keep their order in the vector and are joined by "; ". Example: "default-src
  // 'self'; script-src 'self' <script sources>; style-src 'self' 'unsafe-inline'; …".
  for (const auto& directive : config.policy) {
    if (!header.empty()) header += "; ";
    header += directive.name;
    for (const auto& source : directive.sources) header += " " + source;
    // Only script-src receives the extra script sources, and only when its name is not in
    // exempt_directives.
    const bool exempt = std::ranges::find(config.exempt_directives, directive.name) !=
                        config.exempt_directives.end();
    if (directive.name == "script-src" && !exempt) {
      for (const auto source : script_sources) header += " " + std::string(source);
    }
  }
  return header;
}

std::string page_address(const AppConfig& config) {
  return config.origin.text() + "/" + std::string(config.window.page);
}

bool is_own_page(const AppConfig& config, std::string_view address) {
  const std::string page = page_address(config);
  if (!address.starts_with(page)) return false;
  const auto rest = address.substr(page.size());
  return rest.empty() || rest.front() == '#';
}

bool operation_permitted(const AppConfig& config, std::string_view operation,
                         std::string_view window_label, std::string_view page) {
  // All three checks must hold: the window label, the page address and the operation's listing in
  // permissions.
  return window_label == config.window.label && is_own_page(config, page) &&
         std::ranges::find(config.permissions, operation) != config.permissions.end();
}

}  // namespace quillsum
