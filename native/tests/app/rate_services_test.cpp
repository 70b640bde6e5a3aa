/*
 * Tests rate_service_overrides, which takes an optional fiat base and an optional crypto base. It
 * returns an override with the base and its origin for each base given, or an error naming the
 * refused service. rate_services_json then turns the overrides into the JSON handed to the page.
 * Only plain http or https addresses made of scheme, host, optional port and a plain path are
 * accepted.
 */
#include "app/rate_services.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

TEST(RateServices, NoValueOrAnEmptyOneKeepsTheBuiltInServices) {
  // A null pointer and an empty string both mean that the service is not overridden.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    const auto overrides = rate_service_overrides(value, value);
    ASSERT_TRUE(overrides);
    EXPECT_FALSE(overrides.value().fiat || overrides.value().crypto);
    // With no override, the page gets an empty string rather than an empty JSON object.
    EXPECT_EQ(rate_services_json(overrides.value()), "");
  }
}

TEST(RateServices, APlainAddressGivesItsBaseAndOrigin) {
  const struct {
    const char* base;
    const char* origin;
  } cases[] = {
      {"http://127.0.0.1:4100", "http://127.0.0.1:4100"},
      {"http://127.0.0.1:4100/", "http://127.0.0.1:4100"},
      {"https://Rates.example/v2/stand-in_1.x~", "https://Rates.example"},
      {"http://localhost", "http://localhost"},
  };
  for (const auto& [base, origin] : cases) {
    const auto overrides = rate_service_overrides(base, nullptr);
    ASSERT_TRUE(overrides) << base << ": " << overrides.error();
    ASSERT_TRUE(overrides.value().fiat) << base;
    EXPECT_EQ(overrides.value().fiat->base, base);
    EXPECT_EQ(overrides.value().fiat->origin, origin);
    EXPECT_FALSE(overrides.value().crypto) << base;
  }
}

// Anything beyond scheme, host, port and a plain path could widen the policy or reach the page.
TEST(RateServices, AnythingElseIsRefusedNamingTheService) {
  // The refused forms include: no scheme, an uppercase scheme, an empty host, an empty or too
  // large port, a port with trailing text, user info, a query, a fragment, spaces, semicolons,
  // wildcards, a bracketed IPv6 host and a non-ASCII host.
  for (const char* base :
       {"127.0.0.1:4100", "ftp://host", "file:///tmp", "HTTP://host", "http://", "http:///x",
        "http://host:", "http://host:123456", "http://host:80x", "http://user@host",
        "http://host/x?y=1", "http://host/#x", "http://host x", "http://host;script-src *",
        "http://host https://other", "http://host/'unsafe-eval'", "http://*.example",
        "http://[::1]:4100", "http://h\xc3\xb6st"}) {
    const auto crypto = rate_service_overrides(nullptr, base);
    ASSERT_FALSE(crypto) << base;
    EXPECT_EQ(crypto.error(),
              "crypto rates base \"" + std::string(base) + "\" is no plain http or https address");
    // The same text given as the fiat base gives an error that names the fiat service instead.
    EXPECT_TRUE(rate_service_overrides(base, nullptr).error().starts_with("fiat rates base"));
    // One refused base makes the whole call fail, even when the other base is valid.
    EXPECT_FALSE(rate_service_overrides("http://127.0.0.1:1", base)) << base;
  }
}

TEST(RateServices, ThePageIsHandedOnlyTheOverriddenBases) {
  const struct {
    const char* fiat;
    const char* crypto;
    const char* json;
  } cases[] = {
      {"http://127.0.0.1:1", nullptr, R"({"fiat":"http://127.0.0.1:1"})"},
      {nullptr, "http://127.0.0.1:2/c", R"({"crypto":"http://127.0.0.1:2/c"})"},
      {"http://a.test", "http://b.test", R"({"fiat":"http://a.test","crypto":"http://b.test"})"},
  };
  for (const auto& [fiat, crypto, json] : cases) {
    // Keys appear fiat first, then crypto, and a service that is not overridden gets no key at
    // all.
    EXPECT_EQ(rate_services_json(rate_service_overrides(fiat, crypto).value()), json);
  }
}

}  // namespace
}  // namespace quillsum
