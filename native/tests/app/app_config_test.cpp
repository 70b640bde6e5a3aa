/*
 * Tests that the app configuration built around a small page fixture names the built-in window and
 * identity, writes the content policy, and limits both the page address and shell operations to
 * the own page in the main window. Each test builds a fresh config from the same fixture. The
 * fixture's two rate origins and its script hash show up in the expected policy text, so changing
 * the fixture changes those expectations.
 */
#include "app/app_config.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

// One zero byte, because a C++ array cannot have zero elements; the entry below gives length 0, so
// the page file is empty.
const unsigned char nothing[] = {0};
const PageFileEntry no_files[] = {{"/index.html", nothing, 0}};
const EmbeddedPage fixture{
    no_files, "'sha256-abc='", {"https://rates.example", "https://coins.example"}};

// Built with no rate service overrides, so connect-src lists the fixture's own two origins.
AppConfig config() { return build_app_context(PageFiles(fixture)); }

TEST(AppConfig, IdentityAndMainWindowAreBuiltIn) {
  const auto built = config();
  EXPECT_EQ(built.identity.identifier, "com.quillsum.desktop");
  EXPECT_EQ(built.identity.version, "0.2.0");
  EXPECT_EQ(built.identity.description,
            "Quillsum \u2013 Notizen mit Rechnen und physikalischen Einheiten");
  const auto& window = built.window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Quillsum");
  EXPECT_EQ(page_address(built), "quillsum://localhost/index.html");
  EXPECT_EQ(window.width, 1320);
  EXPECT_EQ(window.height, 880);
  EXPECT_EQ(window.min_width, 720);
  EXPECT_EQ(window.min_height, 480);
  EXPECT_TRUE(window.centered && window.resizable && window.decorated);
  EXPECT_FALSE(window.private_browsing);
}

// The hash handed in as a one-element span appears only after 'self' in script-src, and
// connect-src lists the custom scheme and origin before the rate origins.
TEST(AppConfig, PolicyAddsTheShellSourcesToScriptSrcOnly) {
  const std::string_view hash = "'sha256-abc='";
  EXPECT_EQ(content_security_policy(config(), {&hash, 1}),
            "default-src 'self'; script-src 'self' 'sha256-abc='; "
            "style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self'; "
            "connect-src quillsum: quillsum://localhost https://rates.example "
            "https://coins.example");
  EXPECT_EQ(config().exempt_directives, (std::vector<std::string_view>{"style-src"}));
}

TEST(AppConfig, OverriddenRateServicesReplaceTheirOwnOriginInConnectSrc) {
  const std::string built_in = "https://rates.example https://coins.example";
  const struct {
    const char* fiat;
    const char* crypto;
    std::string origins;
  } cases[] = {
      {nullptr, nullptr, built_in},
      {"", "", built_in},
      {"http://127.0.0.1:4100/fiat/", nullptr, "http://127.0.0.1:4100 https://coins.example"},
      {nullptr, "http://localhost:4101", "https://rates.example http://localhost:4101"},
      {"http://127.0.0.1:4100", "https://coins.test/api",
       "http://127.0.0.1:4100 https://coins.test"},
  };
  for (const auto& [fiat, crypto, origins] : cases) {
    const auto overrides = rate_service_overrides(fiat, crypto);
    // ASSERT stops the test here, because value() is read on the next line.
    ASSERT_TRUE(overrides) << overrides.error();
    const auto policy =
        content_security_policy(build_app_context(PageFiles(fixture), overrides.value()), {});
    EXPECT_TRUE(policy.ends_with("; connect-src quillsum: quillsum://localhost " + origins))
        << policy;
  }
}

// Each of the four used operations is allowed only for the label "main"; the unused ones and the
// empty name are refused even there.
TEST(AppConfig, OnlyTheUsedShellOperationsArePermittedForTheOwnPageInMain) {
  const auto built = config();
  const char* page = "quillsum://localhost/index.html";
  for (const char* operation : {"dialog.message", "dialog.open", "dialog.save", "event.listen"}) {
    EXPECT_TRUE(operation_permitted(built, operation, "main", page)) << operation;
    EXPECT_FALSE(operation_permitted(built, operation, "other", page)) << operation;
  }
  for (const char* operation : {"window.close", "window.set_title", "app.exit", "event.emit", ""}) {
    EXPECT_FALSE(operation_permitted(built, operation, "main", page)) << operation;
  }
}

// A fragment is allowed, but any other path, a path or host with a suffix added, another scheme,
// about:blank and the empty address are refused, and none of them may open a dialog.
TEST(AppConfig, OwnPageIsExactlyTheMainPageOfTheOwnOrigin) {
  const auto built = config();
  for (const char* address :
       {"quillsum://localhost/index.html", "quillsum://localhost/index.html#x"}) {
    EXPECT_TRUE(is_own_page(built, address)) << address;
  }
  for (const char* address :
       {"quillsum://localhost/other.html", "quillsum://localhost/index.html.evil",
        "quillsum://localhost.evil/index.html", "http://localhost/index.html", "file:///index.html",
        "about:blank", ""}) {
    EXPECT_FALSE(is_own_page(built, address)) << address;
    EXPECT_FALSE(operation_permitted(built, "dialog.open", "main", address)) << address;
  }
}

}  // namespace
}  // namespace quillsum
