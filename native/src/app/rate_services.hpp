#pragma once
// Other base addresses for the two exchange-rate services, which only the automation build takes
// (tests run stand-in services on this machine); the product asks the compiled-in services.
#include <optional>
#include <string>

#include "result.hpp"

namespace quillsum {

struct RateService {
  std::string base;    // what the page's requests start with
  std::string origin;  // scheme://host[:port], for the policy's connect-src
};

struct RateServiceOverrides {
  std::optional<RateService> fiat;
  std::optional<RateService> crypto;
};

// From the two given values; a null or empty one keeps that compiled-in service. Each must be
// an http or https address of a plain host (letters, digits, dots, hyphens) with an optional
// port and a path of plain characters, so that nothing else reaches the policy or the page.
Result<RateServiceOverrides> rate_service_overrides(const char* fiat, const char* crypto);

// The page's view of them: a JSON object of the overridden bases ("fiat", "crypto"), or the
// empty text when there is none.
std::string rate_services_json(const RateServiceOverrides& overrides);

}  // namespace quillsum
