/*
 * Checks the override bases for the fiat and crypto exchange-rate services. It splits each
 * accepted base into the base the page uses and the origin the policy's connect-src uses.
 * rate_service_overrides checks each non-empty value in turn and stops at the first refusal.
 * rate_services_json writes the accepted bases for the page.
 */
#include "app/rate_services.hpp"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillsum {
namespace {

bool made_of(std::string_view text, std::string_view extra) {
  return std::ranges::all_of(text, [extra](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
  });
}

bool is_port(std::string_view text) {
  return !text.empty() && text.size() <= 5 &&
         std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

Result<RateService> rate_service(std::string_view role, std::string_view base) {
  const Error refused{std::string(role) + " rates base \"" + std::string(base) +
                      "\" is no plain http or https address"};
  std::string_view rest;
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (base.starts_with(scheme)) rest = base.substr(scheme.size());
  }
  if (rest.empty()) return refused;
  const auto authority = rest.substr(0, rest.find('/'));
  const auto path = rest.substr(authority.size());
  const auto colon = authority.find(':');
  const auto host = authority.substr(0, colon);
  // A colon with no digits after it ("localhost:"), a port of more than 5 digits, or a second
  // colon fails is_port. An empty path passes made_of.
  const bool port_ok = colon == std::string_view::npos || is_port(authority.substr(colon + 1));
  if (host.empty() || !made_of(host, ".-") || !port_ok || !made_of(path, "/._~-")) return refused;
  return RateService{.base = std::string(base),
                     .origin = std::string(base.substr(0, base.size() - path.size()))};
}

}  // namespace

Result<RateServiceOverrides> rate_service_overrides(const char* fiat, const char* crypto) {
  struct Slot {
    std::string_view role;
    const char* value;
    std::optional<RateService>* service;
  };
  RateServiceOverrides overrides;
  for (const auto& [role, value, service] :
       {Slot{"fiat", fiat, &overrides.fiat}, Slot{"crypto", crypto, &overrides.crypto}}) {
    // The error of a refused value carries its role, for example "fiat rates base \"…\" is no
    // plain http or https address".
    if (value == nullptr || *value == '\0') continue;
    auto parsed = rate_service(role, value);
    if (!parsed) return Error{parsed.error()};
    *service = std::move(parsed).value();
  }
  return overrides;
}

std::string rate_services_json(const RateServiceOverrides& overrides) {
  nlohmann::ordered_json bases = nlohmann::ordered_json::object();
  if (overrides.fiat) bases["fiat"] = overrides.fiat->base;
  if (overrides.crypto) bases["crypto"] = overrides.crypto->base;
  // With no override, the object would dump as "{}"; the empty text is returned instead.
  // ordered_json keeps fiat before crypto.
  return bases.empty() ? std::string() : bases.dump();
}

}  // namespace quillsum
