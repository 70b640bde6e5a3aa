#include "platform/unicode_text.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/glib_owned.hpp"

namespace quillsum {

namespace {

std::string take(gchar* mapped) {
  const GCharPtr owner(mapped);
  return owner ? std::string(owner.get()) : std::string();
}

// GLib lower-cases these differently in Turkic and Lithuanian locales; mapped first to their
// untailored lower case, they come out the same in every locale.
constexpr std::pair<gunichar, std::string_view> kLocaleTailoredLower[] = {
    {0x0049, "i"},          // I
    {0x0130, "i\xCC\x87"},  // I with dot above: i and combining dot above
    {0x004A, "j"},          // J
    {0x012E, "\xC4\xAF"},   // I with ogonek
    {0x00CC, "\xC3\xAC"},   // I with grave
    {0x00CD, "\xC3\xAD"},   // I with acute
    {0x0128, "\xC4\xA9"},   // I with tilde
};

std::string untailor_lower(std::string_view utf8) {
  std::string out;
  const char* end = utf8.data() + utf8.size();
  for (const char* p = utf8.data(); p < end;) {
    const char* next = g_utf8_find_next_char(p, end);
    if (next == nullptr) next = end;
    const gunichar c = g_utf8_get_char(p);
    const auto* row = std::find_if(std::begin(kLocaleTailoredLower), std::end(kLocaleTailoredLower),
                                   [c](const auto& entry) { return entry.first == c; });
    if (row != std::end(kLocaleTailoredLower)) {
      out += row->second;
    } else {
      out.append(p, next);
    }
    p = next;
  }
  return out;
}

}  // namespace

bool is_unicode_space(char32_t c) { return g_unichar_isspace(static_cast<gunichar>(c)); }

std::string to_upper_full(std::string_view utf8) {
  return take(g_utf8_strup(utf8.data(), static_cast<gssize>(utf8.size())));
}

std::string to_lower_full(std::string_view utf8) {
  const std::string untailored = untailor_lower(utf8);
  return take(g_utf8_strdown(untailored.data(), static_cast<gssize>(untailored.size())));
}

}  // namespace quillsum
