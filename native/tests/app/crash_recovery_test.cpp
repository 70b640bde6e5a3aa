/*
 * Checks that CrashRecovery reloads the page after a crash unless the previous crash came less
 * than a minute earlier, in which case it shows an error page. It also checks that crash_page_html
 * builds a German or English error page without scripts, with a link back to the given address.
 */
#include "app/crash_recovery.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

using std::chrono::seconds;
using Next = CrashRecovery::Next;

TEST(CrashRecovery, ReloadsUnlessTheLastCrashWasWithinAMinute) {
  CrashRecovery recovery;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(recovery.on_crash(start), Next::reload);
  // 61 seconds after the previous crash is past the one-minute window, so the page reloads again.
  EXPECT_EQ(recovery.on_crash(start + seconds(61)), Next::reload);
  // Only 39 seconds after the crash at 61, so the error page is shown instead.
  EXPECT_EQ(recovery.on_crash(start + seconds(100)), Next::error_page);
  // Trying again from the error page and crashing at once shows it again: no loop.
  EXPECT_EQ(recovery.on_crash(start + seconds(130)), Next::error_page);
  // 70 seconds after the crash at 130, so the window has passed and a reload is allowed again.
  EXPECT_EQ(recovery.on_crash(start + seconds(200)), Next::reload);
}

TEST(CrashRecovery, TheErrorPageSaysWhatHappenedAndLinksBackToThePage) {
  const std::string address = "quillsum://localhost/index.html#restarted";
  const auto german = crash_page_html(address, true);
  EXPECT_NE(german.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(german.find("zweimal innerhalb einer Minute abgestürzt"), std::string::npos);
  EXPECT_NE(german.find("href=\"" + address + "\">Erneut versuchen</a>"), std::string::npos);
  const auto english = crash_page_html(address, false);
  EXPECT_NE(english.find("crashed twice within a minute"), std::string::npos);
  EXPECT_NE(english.find(">Try again</a>"), std::string::npos);
  // The error page carries no script of any kind.
  EXPECT_EQ(english.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quillsum
