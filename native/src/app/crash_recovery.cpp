/*
 * Decides what follows a crash of the page's web process, and builds the error page shown when the
 * page is not reloaded. CrashRecovery remembers only the time of the latest crash. Two crashes
 * less than kCrashWindow apart choose the error page. crash_page_html chooses German or English
 * texts, escapes each one into a fixed HTML skeleton with inline style, and points the retry link
 * at the given address.
 */
#include "app/crash_recovery.hpp"

namespace quillsum {

CrashRecovery::Next CrashRecovery::on_crash(std::chrono::steady_clock::time_point now) {
  // The first crash has no last_, so it always reloads. Example: crashes at 0 s and 45 s give
  // reload, then error_page. A third crash at 130 s is 85 s after the second and reloads. last_ is
  // updated on both outcomes.
  const bool again = last_ && now - *last_ < kCrashWindow;
  last_ = now;
  return again ? Next::error_page : Next::reload;
}

namespace {

struct CrashTexts {
  std::string_view lang, title, what, notes, retry;
};

constexpr CrashTexts kGerman{
    "de", "Quillsum ist abgestürzt",
    "Die Anzeige von Quillsum ist zweimal innerhalb einer Minute abgestürzt. Damit das nicht "
    "immer wieder geschieht, wird sie nicht von selbst neu geladen.",
    "Deine Notizdateien sind unversehrt; nur die letzten Sekunden des Tippens vor dem Absturz "
    "können fehlen.",
    "Erneut versuchen"};
constexpr CrashTexts kEnglish{
    "en", "Quillsum crashed",
    "The Quillsum view crashed twice within a minute. So that this does not repeat over and "
    "over, it is not reloaded by itself.",
    "Your note files are intact; only the last seconds of typing before the crash may be missing.",
    "Try again"};

// The texts hold no markup characters; the address is the program's own.
std::string escaped(std::string_view text) {
  // Each character is examined once, so the "&" of an inserted entity is never escaped again. ">"
  // and the single quote pass unchanged; every attribute written here is double-quoted.
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string crash_page_html(std::string_view retry_address, bool german) {
  const CrashTexts& t = german ? kGerman : kEnglish;
  // The title is escaped twice over: once for <title> and once for <h1>.
  std::string html = "<!DOCTYPE html><html lang=\"" + std::string(t.lang) +
                     "\"><head><meta charset=\"utf-8\"><title>" + escaped(t.title) +
                     "</title><style>"
                     ":root{color-scheme:light dark;font:15px/1.5 system-ui,sans-serif}"
                     "main{max-width:34em;margin:12vh auto;padding:0 1.5em}"
                     "h1{font-size:1.4em}"
                     "a{display:inline-block;margin-top:1em;padding:.5em 1.2em;border-radius:6px;"
                     "background:#2f6fdf;color:#fff;text-decoration:none}"
                     "</style></head><body><main><h1>" +
                     escaped(t.title) + "</h1><p>" + escaped(t.what) + "</p><p>" +
                     escaped(t.notes) + "</p><a id=\"retry\" href=\"" + escaped(retry_address) +
                     "\">" + escaped(t.retry) + "</a></main></body></html>";
  return html;
}

}  // namespace quillsum
