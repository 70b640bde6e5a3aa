#pragma once
// The built-in configuration: identity, the one window, the page's policy and what the page
// may ask of the shell. Fixed at build time; nothing at run time changes it, except that the
// automation build may point the exchange-rate services at test stand-ins.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_files.hpp"
#include "app/rate_services.hpp"

namespace quillsum {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // names the app data folders
  std::string_view description;
  std::string_view package_name;
};

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view page;  // key of the page files, without the leading slash
  double width;
  double height;
  double min_width;
  double min_height;
  bool centered;
  bool resizable;
  bool decorated;
  bool private_browsing;
};

// The program's own origin, as the shell serves it: scheme://host.
struct Origin {
  std::string_view scheme;
  std::string_view host;
  std::string text() const;
};

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

struct AppConfig {
  Identity identity;
  WindowConfig window;
  Origin origin;
  std::vector<Directive> policy;
  std::vector<std::string_view> exempt_directives;
  std::vector<std::string_view> permissions;  // shell operations the main page may call
  std::string_view icon_resource;             // embedded PNG of the default window icon
  PageFiles pages;
  RateServiceOverrides rate_services;  // the shell hands these bases to the page
};

// The policy's connect-src names the overridden rate services instead of the compiled-in ones.
AppConfig build_app_context(const PageFiles& pages, RateServiceOverrides rate_services = {});

// The policy header, with the shell's own sources added to script-src only.
std::string content_security_policy(const AppConfig& config,
                                    std::span<const std::string_view> script_sources);

// The address of the main window's page.
std::string page_address(const AppConfig& config);

// Whether an address is the program's own page (a fragment may follow).
bool is_own_page(const AppConfig& config, std::string_view address);

// The permission check for a shell operation requested by a page.
bool operation_permitted(const AppConfig& config, std::string_view operation,
                         std::string_view window_label, std::string_view page);

}  // namespace quillsum
